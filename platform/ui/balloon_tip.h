#pragma once
// A balloon tooltip seen without Qt: a rounded body with a title line and a
// rich-text (HTML) body, and a stem whose tip rests on a screen point. The
// stem points down at the point when the body fits above it, else up. It
// takes no focus and stays until hidden; show_at again (or track) moves it.
// Made by the windows library (velkor_ui_create_balloon_tip). The title
// and the body carry the ids below for the driver.
#include <functional>
#include <string>

namespace ui {

inline constexpr int balloon_title_id = 1;
inline constexpr int balloon_text_id = 2;

class balloon_tip {
public:
    virtual ~balloon_tip() = default;
    // An empty title hides the title line.
    virtual void set_title(const std::wstring& title) = 0;
    // Rich text: the HTML subset of Qt's text engine.
    virtual void set_text(const std::wstring& html) = 0;
    // The widest the body grows before its text wraps, in pixels.
    virtual void set_max_width(int pixels) = 0;
    // A click on a link of the body hands its target here; nothing opens by itself.
    virtual void on_link(std::function<void(const std::wstring& target)> handler) = 0;
    // Shows the balloon with its stem on (x, y), screen pixels.
    virtual void show_at(int x, int y) = 0;
    // Moves a shown balloon with the point (a hidden one stays hidden).
    virtual void track(int x, int y) = 0;
    virtual void hide() = 0;
    virtual bool visible() const = 0;
    // Whether the stem points down (the body above the point).
    virtual bool stem_down() const = 0;
    virtual void* native_widget() = 0;
};

}  // namespace ui

// A new, hidden balloon (owned by the caller), or null without a GUI.
extern "C" ui::balloon_tip* velkor_ui_create_balloon_tip();

namespace ui {
using create_balloon_tip_entry = balloon_tip* (*)();
inline constexpr const char* create_balloon_tip_entry_name = "velkor_ui_create_balloon_tip";
}  // namespace ui
