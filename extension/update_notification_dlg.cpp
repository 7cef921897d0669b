/*
 * Fills the update notice from the notifier and stores the user's choices on OK. OnInitDialog()
 * sets the texts and the two links; OnOK() reads the check boxes and saves each choice separately.
 * Without a notifier the dialog shows the program's own version as the offered one, has no
 * download address and saves no skipped version.
 */
#include "extension/update_notification_dlg.h"

#include "config/config.h"
#include "config/update_info_config_base.h"
#include "core/resource_text.h"
#include "core/url_opener.h"
#include "extension/update_notifier.h"
#include "extension/update_poll.h"
#include "res/dialog_ids.h"
#include "res/string_ids.h"

namespace velkor {
namespace {

// The message's "%1!s!" (or plain "%1") filled with `argument`.
std::wstring fill_first_argument(std::wstring text, const std::wstring& argument)
{
    // The longer form is tried first, because "%1" also matches the start of "%1!s!". With 4.2.0,
    // "New in %1!s!" becomes "New in 4.2.0", not "New in 4.2.0!s!". Only the first match is
    // filled.
    for (const std::wstring placeholder : {L"%1!s!", L"%1"}) {
        if (const auto at = text.find(placeholder); at != std::wstring::npos)
            return text.replace(at, placeholder.size(), argument);
    }
    return text;
}

}  // namespace

CUpdateNotificationDlg::CUpdateNotificationDlg(unsigned resource_id, CDialog* parent, UpdateNotifier* notifier)
    : dialog_base(resource_id, parent), notifier_(notifier)
{
    help_id = res::update_notification_dlg::IDD;
}

bool CUpdateNotificationDlg::OnInitDialog()
{
    dialog_base::OnInitDialog();
    const std::wstring offered = version_to_string(notifier_ ? notifier_->version() : program_version, 3);
    SetDlgItemText(res::update_notification_dlg::whats_new_text,
                   fill_first_argument(load_string(res::str::whats_new_text), offered));
    SetDlgItemText(res::update_notification_dlg::installed_version_edit, version_to_string(program_version, 3));
    SetDlgItemText(res::update_notification_dlg::new_version_edit, offered);
    whats_new_link_.SubclassDlgItem(res::update_notification_dlg::whats_new_link, *this);
    whats_new_link_.SetURL(product_web_site());
    whats_new_link_.SetLinkText(product_web_site());
    whats_new_link_.EnableToolTip(false);
    // The address comes from the feed: anything but an https page is not offered.
    std::wstring download = notifier_ ? notifier_->url() : std::wstring();
    if (!is_secure_web_url(download))
        download.clear();
    // A refused address leaves the link control in place with empty text and no target.
    download_link_.SubclassDlgItem(res::update_notification_dlg::download_link, *this);
    download_link_.SetURL(download);
    download_link_.SetLinkText(download);
    download_link_.EnableToolTip(false);
    return true;
}

void CUpdateNotificationDlg::OnOK()
{
    disable_notices_ = IsDlgButtonChecked(res::update_notification_dlg::disable_notices_check);
    skip_version_ = IsDlgButtonChecked(res::update_notification_dlg::skip_version_check);
    if (disable_notices_) {
        config::Config<config::UpdateInfoConfigBase, res::str::update_notification, 0> settings;
        // Loaded first, so that only the changed setting differs when it is saved.
        settings.load();
        settings.set_check_enabled(false);
        settings.save();
    }
    // Both boxes may be ticked: the skipped version is saved even when notices are turned off.
    if (skip_version_ && notifier_)
        save_block_up_to(notifier_->version());
    dialog_base::OnOK();
}

}  // namespace velkor
