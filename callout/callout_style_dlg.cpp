#include "callout/callout_style_dlg.h"

#include "callout/callout_style.h"
#include "callout/content_builder.h"
#include "platform/ui/classes/common_dialogs.h"

namespace velkor {

CDlgAdvancedCCStyle::CDlgAdvancedCCStyle(unsigned resource_id, CDialog* parent) : dialog_base(resource_id, parent) {}

bool CDlgAdvancedCCStyle::OnInitDialog()
{
    dialog_base::OnInitDialog();
    chosen_[0] = start_colour;
    chosen_[1] = mid_colour;
    chosen_[2] = end_colour;
    effects_.SubclassDlgItem(res::callout_style_dlg::effect_combo, *this);
    const auto& names = callout_fill_effect_names();
    int selected = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const int index = effects_.AddString(names[i]);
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
    SetDlgItemText(res::callout_style_dlg::start_colour, HtmlColor(chosen_[0]));
    SetDlgItemText(res::callout_style_dlg::mid_colour, HtmlColor(chosen_[1]));
    SetDlgItemText(res::callout_style_dlg::end_colour, HtmlColor(chosen_[2]));
}

void CDlgAdvancedCCStyle::choose_colour(std::uint32_t& colour)
{
    CColorDialog chooser(colour);
    if (chooser.DoModal() == IDOK)
        colour = chooser.GetColor();
    show_colours();
}

bool CDlgAdvancedCCStyle::OnCommand(int id, int code)
{
    if (code == 0) {
        switch (id) {
        case res::callout_style_dlg::start_colour: choose_colour(chosen_[0]); return true;
        case res::callout_style_dlg::mid_colour: choose_colour(chosen_[1]); return true;
        case res::callout_style_dlg::end_colour: choose_colour(chosen_[2]); return true;
        default: break;
        }
    }
    return dialog_base::OnCommand(id, code);
}

void CDlgAdvancedCCStyle::OnOK()
{
    const int selected = effects_.GetCurSel();
    fill_effect = selected >= 0 ? static_cast<std::int32_t>(effects_.GetItemData(selected)) : 0;
    start_colour = chosen_[0];
    mid_colour = chosen_[1];
    end_colour = chosen_[2];
    dialog_base::OnOK();
}

}  // namespace velkor
