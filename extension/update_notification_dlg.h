#pragma once
// The update notice: the installed and the new version, links to what is new
// and to the download, and the choices to skip this version or stop polling.
#include "core_ui/dialog_framework.h"
#include "dialogs/web_link.h"

namespace velkor {

class UpdateNotifier;

class CUpdateNotificationDlg : public dialog_base {
public:
    // The notifier is not owned; it outlives the dialog.
    CUpdateNotificationDlg(unsigned resource_id, CDialog* parent, UpdateNotifier* notifier);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    UpdateNotifier* notifier_;
    web_link whats_new_link_;
    web_link download_link_;
    int disable_notices_ = 0;
    int skip_version_ = 0;
};

}  // namespace velkor
