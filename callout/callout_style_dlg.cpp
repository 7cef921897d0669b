/*
 * Lets the user edit a fill effect and three colours on working copies. OnInitDialog copies the
 * public colours into chosen_, a click on a colour button changes one element there and redraws
 * the swatches, and OnOK copies the result back with the selected effect. Until then the public
 * fields keep the caller's values, which is how Cancel leaves them alone.
 */
#include "callout/callout_style_dlg.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

#include "callout/callout_style.h"
#include "core/resource_text.h"
#include "platform/ui/classes/common_dialogs.h"
#include "res/string_ids.h"

namespace velkor {
namespace {

namespace ids = res::callout_style_dlg;

// Same order as chosen_: an index found here picks the colour to show or edit there.
constexpr int colour_buttons[] = {ids::start_colour, ids::mid_colour, ids::end_colour};
// The default colour the pop-up offers as "Automatic".
constexpr std::uint32_t automatic_colour = 0x00FFFFFF;

// The face of a colour button, width x height pixels: the swatch framed in
// black, then an etched line and the drop-down triangle at the right.
std::string colour_button_face(int width, int height, std::uint32_t colour)
{
    // The last 13 pixels belong to the arrow. A 60 x 20 face gives arrow_left 47 and middle 10:
    // the swatch is 44 wide, the etched lines stand at 47.5 and 48.5, and the triangle runs from
    // (51,8) and (58,8) down to (54,12).
    const int arrow_left = width - 13;
    const int middle = height / 2;
    char svg[768];
    // Red is the low byte of the colour but comes first in SVG, so 0x00DFFFFF is written as
    // #ffffdf. The half-pixel offsets put one-pixel strokes on whole pixels, and the lower bound
    // of 1 keeps the rectangle's size positive on a tiny button.
    std::snprintf(svg, sizeof svg,
                  "<svg xmlns='http://www.w3.org/2000/svg' width='%d' height='%d' viewBox='0 0 %d %d'>"
                  "<rect x='0.5' y='0.5' width='%d' height='%d' fill='#%02x%02x%02x' stroke='black'/>"
                  "<line x1='%d.5' y1='1' x2='%d.5' y2='%d' stroke='#808080'/>"
                  "<line x1='%d.5' y1='1' x2='%d.5' y2='%d' stroke='white'/>"
                  "<polygon points='%d,%d %d,%d %d,%d' fill='black'/></svg>",
                  width, height, width, height, std::max(arrow_left - 3, 1), std::max(height - 1, 1), colour & 0xFF,
                  (colour >> 8) & 0xFF, (colour >> 16) & 0xFF, arrow_left, arrow_left, height - 1, arrow_left + 1,
                  arrow_left + 1, height - 1, width - 9, middle - 2, width - 2, middle - 2, width - 6, middle + 2);
    return svg;
}

}  // namespace

CDlgAdvancedCCStyle::CDlgAdvancedCCStyle(unsigned resource_id, CDialog* parent) : dialog_base(resource_id, parent) {}

bool CDlgAdvancedCCStyle::OnInitDialog()
{
    dialog_base::OnInitDialog();
    chosen_[0] = start_colour;
    chosen_[1] = mid_colour;
    chosen_[2] = end_colour;
    effects_.SubclassDlgItem(ids::effect_combo, *this);
    const auto& names = callout_fill_effect_names();
    // Row 0 stays selected when fill_effect matches no listed effect.
    int selected = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const int index = effects_.AddString(names[i]);
        // The effect value travels with the row, so OnOK does not depend on the row number being
        // equal to the effect.
        effects_.SetItemData(index, static_cast<std::intptr_t>(i));
        if (static_cast<std::int32_t>(i) == fill_effect)
            selected = index;
    }
    effects_.SetCurSel(selected);
    show_colours();
    return true;
}

void CDlgAdvancedCCStyle::show_colours()
{
    // The margin is taken off both sides, so the picture fits inside the button's border.
    for (std::size_t i = 0; i < std::size(colour_buttons); ++i) {
        const ui::pixel_rect rect = window()->item_rect(colour_buttons[i]);
        window()->set_item_picture(colour_buttons[i],
                                   colour_button_face(rect.width - 2 * ui::button_face_margin,
                                                      rect.height - 2 * ui::button_face_margin, chosen_[i]));
    }
}

// The reference points into chosen_, so an accepted colour lands in the working copy. Any result
// other than IDOK leaves it as it was.
void CDlgAdvancedCCStyle::choose_colour(int button, std::uint32_t& colour)
{
    COptionTreeColorPopUp popup(colour, automatic_colour, load_string(res::str::callout_colour_automatic),
                                load_string(res::str::callout_colour_more));
    if (popup.Show(*window(), button) == IDOK)
        colour = popup.GetColor();
    show_colours();
}

bool CDlgAdvancedCCStyle::OnCommand(int id, int code)
{
    // Code 0 is a button click. Other notifications and other controls go on to the base class.
    if (code == 0)
        for (std::size_t i = 0; i < std::size(colour_buttons); ++i)
            if (id == colour_buttons[i]) {
                choose_colour(id, chosen_[i]);
                return true;
            }
    return dialog_base::OnCommand(id, code);
}

void CDlgAdvancedCCStyle::OnOK()
{
    const int selected = effects_.GetCurSel();
    // With no row selected GetCurSel is negative, and the effect falls back to 0, solid.
    fill_effect = selected >= 0 ? static_cast<std::int32_t>(effects_.GetItemData(selected)) : 0;
    start_colour = chosen_[0];
    mid_colour = chosen_[1];
    end_colour = chosen_[2];
    dialog_base::OnOK();
}

}  // namespace velkor
