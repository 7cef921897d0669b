/*
 * Carries two file names and two times into the dialog's controls and turns the checked radio into
 * one of the three action codes. The strings stored by set_files reach the controls when
 * DoDataExchange runs in its filling direction, so they must be set by then. OnOK reads the radios
 * back into action_ before it closes, while OnCancel sets action_ itself without reading them.
 */
#include "dialogs/auto_save_restore_dlg.h"
#include "res/dialog_ids.h"
#include "res/picture_ids.h"

#include <ctime>

namespace {

// The radios in the order of their actions (their ids are not consecutive).
constexpr int action_radios[] = {res::auto_save_restore_dlg::restore_from_the_last_auto_saved,
                                 res::auto_save_restore_dlg::replace_this_document_with_auto_saved,
                                 res::auto_save_restore_dlg::keep_working_with_this_document};
// The system's exclamation icon.

}  // namespace

namespace velkor {

std::wstring local_time_text(std::int64_t seconds)
{
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm local{};
    char buffer[64];
    // Both runtime calls return null when the time cannot be broken down or written, for instance
    // when the year does not fit; the result is then empty.
    if (!::localtime_r(&time, &local) || !::asctime_r(&local, buffer))
        return {};
    std::string text(buffer);
    if (!text.empty())
        text.pop_back();  // the line feed
    // The text is plain ASCII, so widening it character by character needs no code page.
    return std::wstring(text.begin(), text.end());
}

}  // namespace velkor

CAutoSaveRestoreDlg::CAutoSaveRestoreDlg(unsigned resource_id, CDialog* parent)
    : velkor::dialog_base(resource_id, parent)
{
    help_id = res::auto_save_restore_dlg::IDD;
}

void CAutoSaveRestoreDlg::set_files(const std::wstring& document_file_name, const std::wstring& new_name,
                                    std::int64_t document_seconds, std::int64_t backup_seconds)
{
    document_name = document_file_name;
    new_file_name = new_name;
    document_time = velkor::local_time_text(document_seconds);
    backup_time = velkor::local_time_text(backup_seconds);
}

void CAutoSaveRestoreDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Text(dx, res::auto_save_restore_dlg::document_name, document_name);
    DDX_Text(dx, res::auto_save_restore_dlg::document_time, document_time);
    DDX_Text(dx, res::auto_save_restore_dlg::backup_time, backup_time);
    DDX_Text(dx, res::auto_save_restore_dlg::new_file_name, new_file_name);
    if (dx.saving()) {
        // The loop index is the Action value itself, so action_radios must keep the order of the
        // enum. With no radio checked, action_ keeps its earlier value.
        for (int action = 0; action < 3; ++action)
            if (IsDlgButtonChecked(action_radios[action]))
                action_ = action;
    } else {
        for (int action = 0; action < 3; ++action)
            CheckDlgButton(action_radios[action], action == action_ ? 1 : 0);
    }
}

bool CAutoSaveRestoreDlg::OnInitDialog()
{
    velkor::dialog_base::OnInitDialog();
    if (window())
        window()->set_item_icon(res::auto_save_restore_dlg::icon, res::icon::exclamation);
    return true;
}

void CAutoSaveRestoreDlg::OnOK()
{
    if (UpdateData(true))
        EndDialog(IDOK);
}

void CAutoSaveRestoreDlg::OnCancel()
{
    // Cancelling overrides any radio already read, so action() never asks for a restore
    // afterwards.
    action_ = keep_document;
    EndDialog(IDCANCEL);
}
