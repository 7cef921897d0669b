#pragma once
// The option tree's colour pop-up: sixteen colours ("ctrlId" 1 to 16, in the
// order of colour_popup_colours()), "More Colors..." (17), which opens the
// colour dialog on the current colour, and, when it has a text, the default
// colour's button above them (18). The current colour's button shows
// pressed. A choice closes it; so does a click outside, choosing nothing.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/dialog_window.h"

class QDialog;
class QWidget;

namespace ui {

inline constexpr int colour_popup_more_id = 17;
inline constexpr int colour_popup_default_id = 18;

// Colours as 0x00BBGGRR.
const std::vector<std::uint32_t>& colour_popup_colours();

struct colour_popup_texts {
    std::wstring default_colour;  // "" for no default button
    std::wstring more_colours;
};

// The pop-up, not shown yet; `chosen` tells a choice. The caller shows it
// under its owner's control.
QDialog* new_colour_popup(QWidget* owner, std::uint32_t current, std::uint32_t default_colour,
                          const colour_popup_texts& texts);
// The colour chosen in a pop-up that closed accepted.
std::uint32_t colour_popup_choice(const QDialog& popup);

}  // namespace ui

// Runs the pop-up at the bottom-left corner of control `control_id` of the
// window; true with the choice in `rgb` (0x00BBGGRR). Scripted answers apply
// as to the choosers (chooser_run.h); every run is recorded as window
// "colour_popup" with the chosen colour as "#RRGGBB".
extern "C" bool velkor_ui_colour_popup(ui::dialog_window* window, int control_id, unsigned& rgb,
                                       unsigned default_colour, const wchar_t* default_text, const wchar_t* more_text);
