#include "dialogs/about_dlg.h"

#include "core/product.h"
#include "core/resource_text.h"
#include "core/url_opener.h"

namespace velkor {
namespace {

constexpr int version_line = 13102;
constexpr int maker_link = 13105;
constexpr int feedback_button = 13106;
constexpr int product_link = 13107;
constexpr unsigned version_text_id = 15255;
constexpr unsigned build_text_id = 15256;

}  // namespace

std::wstring about_version_line()
{
    return load_string(version_text_id) + L" " + version_to_string(program_version, 3) + L" (" +
           load_string(build_text_id) + L" " + std::to_wstring(build_number()) + L")";
}

CAboutDlg::CAboutDlg(unsigned resource_id, CDialog* parent) : dialog_base(resource_id, parent)
{
    help_id = 10024;
    on_command(feedback_button, BN_CLICKED, [] { open_url(feedback_page(), true); });
}

bool CAboutDlg::OnInitDialog()
{
    dialog_base::OnInitDialog();
    SetDlgItemText(version_line, about_version_line());
    maker_link_.SubclassDlgItem(maker_link, *this);
    maker_link_.SetURL(maker_web_site());
    maker_link_.EnableToolTip(false);
    product_link_.SubclassDlgItem(product_link, *this);
    product_link_.SetURL(product_web_site());
    product_link_.EnableToolTip(false);
    return true;
}

}  // namespace velkor
