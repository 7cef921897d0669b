/*
 * Forwards menus, the file dialog and links to the windows library's table, which gui_entries()
 * loads when needed, throwing when it cannot. The wait cursor goes another way: it looks up the
 * entry in the running process, so a cursor alone does not load the library.
 */
#include "platform/ui/classes/shell_services.h"

#include "platform/ui/classes/gui_entry.h"
#include "platform/ui/window_messages.h"
#include "platform/win/module.h"

namespace ui {

int track_popup_menu(const std::vector<menu_item>& items, int x, int y)
{
    return gui_entries().track_popup_menu(items, x, y);
}

bool get_open_file_name(const std::wstring& filter, std::wstring& path)
{
    return gui_entries().get_open_file_name(filter, path);
}

bool open_url(const std::wstring& address)
{
    return gui_entries().open_url(address);
}

}  // namespace ui

namespace {

void set_wait_cursor(bool busy)
{
    // No windows library loaded: no cursor to change.
    if (void* entries = win::process_symbol(velkor_ui_entries_name))
        reinterpret_cast<decltype(&velkor_ui_entries_table)>(entries)()->wait_cursor(busy);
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
    // Without an address a click opens nothing; the result is false either way.
    if (code == STN_CLICKED && !url_.empty())
        ui::open_url(url_);
    return false;
}
