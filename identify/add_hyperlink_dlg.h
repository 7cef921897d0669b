#pragma once
// The Add Hyperlink dialog: a link to a document (typed or browsed for)
// or to a URL. It hands back the link type and the trimmed text; opening
// a link is checked where it is opened.
#include <functional>
#include <optional>
#include <string>

#include "core_ui/dialog_framework.h"
#include "res/dialog_ids.h"

class AddHyperlinkDlg : public velkor::dialog_base {
public:
    static constexpr unsigned IDD = res::add_hyperlink_dlg::IDD;

    AddHyperlinkDlg(unsigned resource_id, CDialog* parent);

    // 0 document, 1 URL.
    int link_type = 0;
    std::wstring link;
    // The file browser behind the document button (filter "Description|pattern|").
    std::function<std::optional<std::wstring>(const std::wstring& filter)> choose_document;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void set_link_type(int type);
};
