#pragma once
// A published document before it is written: page size and margins, and the
// floating shapes of every page, positioned relative to the page in points.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace quillfen {

// Word's line dash styles.
enum class DashStyle { solid = 1, round_dot = 2, dash = 4, dash_dot = 5, dash_dot_dot = 6 };

// Colours are COLORREF values: 0x00BBGGRR.
struct Outline {
    std::uint32_t color = 0;
    double weight = 1;
    DashStyle dash = DashStyle::solid;
    bool visible = true;
};

struct Fill {
    std::uint32_t color = 0xFFFFFF;
    bool visible = true;
};

enum class Alignment { left, center, right };

struct Font {
    std::uint32_t color = 0;
    bool bold = false, underline = false, strike = false, italic = false;
    double size = 12;
    std::wstring face;
    Alignment alignment = Alignment::left;
};

struct Frame {
    double left = 0, top = 0, width = 0, height = 0;
};

// Without outline, fill or font the box keeps the word processor's defaults.
struct TextBox {
    Frame frame;
    std::optional<Outline> outline;
    std::optional<Fill> fill;
    std::optional<Font> font;
    std::wstring text;
};

// The picture's file content in any format Qt reads, or the file that
// holds it (a map frame's picture).
struct Picture {
    Frame frame;
    std::vector<unsigned char> content;
    std::filesystem::path file;
};

struct Line {
    double begin_x = 0, begin_y = 0, end_x = 0, end_y = 0;
    std::optional<Outline> outline;
};

using Shape = std::variant<TextBox, Picture, Line>;

struct Page {
    std::vector<Shape> shapes;
};

struct WordLayout {
    double page_width = 200, page_height = 400;
    double margin_left = 20, margin_top = 40, margin_right = 20, margin_bottom = 40;
    // At least one page.
    std::vector<Page> pages;
};

}  // namespace quillfen
