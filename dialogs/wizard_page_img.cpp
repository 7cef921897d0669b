/*
 * Wizard pages that put a built-in picture into a control when the page is initialised, and a
 * summary text each time the page is activated.
 */
#include "dialogs/wizard_page_img.h"

#include "core_ui/dialog_framework.h"
#include "core/resource_source.h"

namespace velkor {

wizard_page_img::wizard_page_img(unsigned template_id, int picture_id, unsigned bitmap_id)
    : CWizardBasePage(template_id, dialog_script(template_id)), picture_id_(picture_id), bitmap_id_(bitmap_id)
{
}

bool wizard_page_img::OnInitDialog()
{
    CWizardBasePage::OnInitDialog();
    if (!window())
        return true;
    // An id with no built-in picture leaves the control as the template made it.
    if (const auto svg = resource_source::built_in().find_picture(bitmap_id_))
        window()->set_item_picture(picture_id_, *svg);
    return true;
}

summary_page_img::summary_page_img(unsigned template_id, int summary_id, int picture_id, unsigned bitmap_id)
    : wizard_page_img(template_id, picture_id, bitmap_id), summary_id_(summary_id)
{
}

void summary_page_img::on_activate()
{
    // Asked for anew at each activation, not kept from an earlier visit.
    SetDlgItemText(summary_id_, wizard_summary());
}

}  // namespace velkor
