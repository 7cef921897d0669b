#pragma once
// The modal colour dialog, seen without Qt: 48 basic colours and the red,
// green and blue parts of a colour of one's own. Its controls carry ids for
// the driver: the basic colours colour_dialog_first_basic_id + 0 ... 47,
// red, green, blue, the sample, OK (IDOK) and Cancel (IDCANCEL). Scripted
// answers apply (chooser_run.h); every run is recorded as window
// "colour_dialog" with the chosen colour as "#RRGGBB".
#include <string>

namespace ui {

inline constexpr int colour_dialog_first_basic_id = 720;
inline constexpr int colour_dialog_basic_count = 48;
inline constexpr int colour_dialog_red_id = 706;
inline constexpr int colour_dialog_green_id = 707;
inline constexpr int colour_dialog_blue_id = 708;
inline constexpr int colour_dialog_sample_id = 709;

// The colour (0x00BBGGRR) as "#RRGGBB", as the choosers record it.
std::wstring colour_text(unsigned rgb);

}  // namespace ui

// `rgb` is 0x00BBGGRR, the colour shown first and, when the user accepts,
// the chosen one. False (unchanged) when cancelled or answered by a script.
// Without a display and without a script it throws std::runtime_error.
extern "C" bool velkor_ui_choose_colour(unsigned& rgb);

namespace ui {
using choose_colour_entry = bool (*)(unsigned&);
inline constexpr const char* choose_colour_entry_name = "velkor_ui_choose_colour";
}  // namespace ui
