#include "dialogs/about_dlg.h"

#include "core/product.h"
#include "core/resource_text.h"
#include "core/url_opener.h"
#include "res/dialog_ids.h"
#include "res/string_ids.h"

namespace velkor {
namespace {

}  // namespace

std::wstring about_version_line()
{
    return load_string(res::str::version_text) + L" " + version_to_string(program_version, 3) + L" (" +
           load_string(res::str::build_text) + L" " + std::to_wstring(build_number()) + L")";
}

CAboutDlg::CAboutDlg(unsigned resource_id, CDialog* parent) : dialog_base(resource_id, parent)
{
    help_id = 10024;
    on_command(res::about_dlg::feedback_button, BN_CLICKED, [] { open_url(feedback_page(), true); });
}

bool CAboutDlg::OnInitDialog()
{
    dialog_base::OnInitDialog();
    SetDlgItemText(res::about_dlg::version_line, about_version_line());
    maker_link_.SubclassDlgItem(res::about_dlg::maker_link, *this);
    maker_link_.SetURL(maker_web_site());
    maker_link_.EnableToolTip(false);
    product_link_.SubclassDlgItem(res::about_dlg::product_link, *this);
    product_link_.SetURL(product_web_site());
    product_link_.EnableToolTip(false);
    return true;
}

}  // namespace velkor
