#pragma once
// Window services for code without Qt: popup menus, the wait cursor,
// hyperlink statics.
#include <string>
#include <vector>

#include "platform/ui/classes/ccontrol.h"
#include "platform/ui/shell_ui.h"

namespace ui {

// The chosen item's id, 0 for none (popup menus are modal: scripted answers apply).
int track_popup_menu(const std::vector<menu_item>& items, int x, int y);
// http, https and file addresses only; false for any other.
bool open_url(const std::wstring& address);
// The file-open dialog for one existing file (filter "Description|pattern|"); false when cancelled.
bool get_open_file_name(const std::wstring& filter, std::wstring& path);

}  // namespace ui

// The wait cursor while the object lives.
class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};

// A static turned into a link to its own address: a click opens it.
class CMyHyperLink : public CControl {
public:
    void SetURL(const std::wstring& url) { url_ = url; }
    const std::wstring& GetURL() const { return url_; }
    // The visible text stays the static's own unless set here.
    void SetLinkText(const std::wstring& text) { SetWindowText(text); }
    void EnableToolTip(bool enable) { tooltip_ = enable; }
    bool OnReflectedCommand(int code) override;

private:
    std::wstring url_;
    bool tooltip_ = true;
};
