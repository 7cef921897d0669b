#pragma once
// The About window: the product's version and its web pages.
#include "core_ui/dialog_framework.h"
#include "dialogs/web_link.h"

namespace velkor {

class CAboutDlg : public dialog_base {
public:
    CAboutDlg(unsigned resource_id, CDialog* parent);

protected:
    bool OnInitDialog() override;

private:
    web_link maker_link_;
    web_link product_link_;
};

// "Version 5.0.0 (Build 410)" in the texts of the current resource source.
std::wstring about_version_line();

}  // namespace velkor
