#pragma once
// "Restore from backup copy": shown when an opened document has a newer
// auto-saved backup. It only shows the facts it is given and hands back the
// chosen action; the auto-save worker carries it out.
#include <cstdint>
#include <string>

#include "core_ui/dialog_framework.h"

class CAutoSaveRestoreDlg : public velkor::dialog_base {
public:
    enum Action { restore_as_new_file = 0, replace_document = 1, keep_document = 2 };

    CAutoSaveRestoreDlg(unsigned resource_id, CDialog* parent);

    // Times are seconds since the epoch, shown as local-time text.
    void set_files(const std::wstring& document_file_name, const std::wstring& new_file_name,
                   std::int64_t document_time, std::int64_t backup_time);
    int action() const { return action_; }

    std::wstring document_name;
    std::wstring document_time;
    std::wstring backup_time;
    std::wstring new_file_name;

protected:
    void DoDataExchange(CDataExchange& dx) override;
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    int action_ = restore_as_new_file;
};

namespace velkor {
// The 24-character local-time text of the runtime library ("Sun Dec 13
// 03:27:15 2026"); "" for a time it cannot show.
std::wstring local_time_text(std::int64_t seconds);
}  // namespace velkor
