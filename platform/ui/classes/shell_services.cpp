#include "platform/ui/classes/shell_services.h"

#include <dlfcn.h>

#include "platform/ui/classes/gui_entry.h"
#include "platform/ui/window_messages.h"

namespace ui {

int track_popup_menu(const std::vector<menu_item>& items, int x, int y)
{
    return reinterpret_cast<track_popup_menu_entry>(find_gui_entry("velkor_ui_track_popup_menu"))(items, x, y);
}

bool get_open_file_name(const std::wstring& filter, std::wstring& path)
{
    return reinterpret_cast<get_open_file_name_entry>(find_gui_entry("velkor_ui_get_open_file_name"))(filter, path);
}

bool open_url(const std::wstring& address)
{
    return reinterpret_cast<open_url_entry>(find_gui_entry("velkor_ui_open_url"))(address);
}

}  // namespace ui

namespace {

void set_wait_cursor(bool busy)
{
    // No windows library loaded: no cursor to change.
    if (void* entry = ::dlsym(RTLD_DEFAULT, "velkor_ui_wait_cursor"))
        reinterpret_cast<ui::wait_cursor_entry>(entry)(busy);
}

}  // namespace

CWaitCursor::CWaitCursor()
{
    set_wait_cursor(true);
}

CWaitCursor::~CWaitCursor()
{
    set_wait_cursor(false);
}

bool CMyHyperLink::OnReflectedCommand(int code)
{
    if (code == STN_CLICKED && !url_.empty())
        ui::open_url(url_);
    return false;
}
