#pragma once
// The modal font dialog, seen without Qt: face, style (weight and italic),
// size in points and, with effects, strikeout, underline and colour. Its
// controls carry ids for the driver (below; OK IDOK, Cancel IDCANCEL).
// Scripted answers apply (chooser_run.h); every run is recorded as window
// "font_dialog" with the chosen face as its text.
#include <string>

namespace ui {

struct font_choice {
    std::wstring face = L"MS Shell Dlg";
    int points = 8;
    int weight = 400;  // 400 regular, 700 bold
    bool italic = false;
    bool underline = false;
    bool strike_out = false;
    unsigned colour = 0;  // 0x00BBGGRR
};

// Flags of a run.
inline constexpr unsigned font_dialog_effects = 0x100;  // strikeout, underline and colour shown

// Control ids.
inline constexpr int font_dialog_face_id = 1136;
inline constexpr int font_dialog_style_id = 1137;
inline constexpr int font_dialog_size_id = 1138;
inline constexpr int font_dialog_colour_id = 1139;
inline constexpr int font_dialog_strike_out_id = 1040;
inline constexpr int font_dialog_underline_id = 1041;
inline constexpr int font_dialog_sample_id = 1092;

// The name of an offered text colour ("Black", "Maroon", ...); "" for others,
// which the dialog shows as "Custom" when it starts with one.
std::wstring font_dialog_colour_name(unsigned rgb);

}  // namespace ui

// True with the user's choice in `font`; false (unchanged) when cancelled or
// answered by a script. Without a display and without a script it throws
// std::runtime_error.
extern "C" bool velkor_ui_choose_font(ui::font_choice& font, unsigned flags);

namespace ui {
using choose_font_entry = bool (*)(font_choice&, unsigned);
inline constexpr const char* choose_font_entry_name = "velkor_ui_choose_font";
}  // namespace ui
