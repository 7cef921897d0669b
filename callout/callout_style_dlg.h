#pragma once
// The advanced callout style: the fill effect and its three colours. The
// colour buttons show their colour as a swatch with a drop-down triangle and
// open the option tree's colour pop-up ("Automatic" white, "More Colors..."
// the colour dialog) under themselves.
#include <cstdint>

#include "core_ui/dialog_framework.h"
#include "platform/ui/classes/ccontrol.h"
#include "res/dialog_ids.h"

namespace velkor {

class CDlgAdvancedCCStyle : public dialog_base {
public:
    static constexpr unsigned IDD = res::callout_style_dlg::IDD;

    CDlgAdvancedCCStyle(unsigned resource_id, CDialog* parent);

    // Set before showing, read after OK; Cancel leaves them as given.
    std::int32_t fill_effect = 0;
    std::uint32_t start_colour = 0;
    std::uint32_t mid_colour = 0;
    std::uint32_t end_colour = 0;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id, int code) override;

private:
    void choose_colour(int button, std::uint32_t& colour);
    void show_colours();

    CComboBox effects_;
    std::uint32_t chosen_[3] = {};
};

}  // namespace velkor
