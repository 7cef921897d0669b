/*
 * Shows the version and two web links, and opens the feedback page on request. The link controls
 * are bound to their dialog items in OnInitDialog, because those items do not exist when the
 * constructor runs.
 */
#include "core_ui/message_box.h"
#include "dialogs/about_dlg.h"

#include "core/product.h"
#include "core/resource_text.h"
#include "core/url_opener.h"
#include "res/dialog_ids.h"
#include "res/string_ids.h"
#include "res/help_ids.h"

namespace velkor {
namespace {

// The feedback address is a setting: an empty one, or one that is not a web
// address, is told rather than opened.
void open_feedback_page()
{
    // Emptiness is tested first so that an unset address gets a plain notice, while a refused one
    // gets a warning that quotes it.
    const std::wstring address = feedback_page();
    if (address.empty())
        message_box(load_string(res::str::no_feedback_address_text), MB_OK | MB_ICONINFORMATION);
    else if (!is_openable_url(address))
        message_box(format_string_1(res::str::feedback_address_refused_text, address), MB_OK | MB_ICONWARNING);
    else
        open_url(address, true);
}

}  // namespace

std::wstring about_version_line()
{
    // The 3 limits the version to three parts, as in 5.0.0; the build number follows separately in
    // brackets.
    return load_string(res::str::version_text) + L" " + version_to_string(program_version, 3) + L" (" +
        load_string(res::str::build_text) + L" " + std::to_wstring(build_number()) + L")";
}

CAboutDlg::CAboutDlg(unsigned resource_id, CDialog* parent) : dialog_base(resource_id, parent)
{
    help_id = res::help::about;
    on_command(res::about_dlg::feedback_button, BN_CLICKED, [] { open_feedback_page(); });
}

bool CAboutDlg::OnInitDialog()
{
    dialog_base::OnInitDialog();
    SetDlgItemText(res::about_dlg::version_line, about_version_line());
    // The control must be attached before its address and tooltip are set.
    maker_link_.SubclassDlgItem(res::about_dlg::maker_link, *this);
    maker_link_.SetURL(maker_web_site());
    maker_link_.EnableToolTip(false);
    product_link_.SubclassDlgItem(res::about_dlg::product_link, *this);
    product_link_.SetURL(product_web_site());
    product_link_.EnableToolTip(false);
    return true;
}

}  // namespace velkor
