/*
 * Passes requests for attribute table windows on to the desktop code, with the application's
 * window handle telling it which desktop window is meant. Both functions check their arguments
 * first.
 */
#include "core/map_access.h"

#include "core/resource_text.h"
#include "platform/com/com_error.h"
#include "core/desktop_window.h"
#include "platform/framework/iapplication.h"
#include "res/string_ids.h"

namespace utils {

namespace {

void check(IApplication* application, IAttributeTable* layer_or_table)
{
    if (!application)
        _com_issue_errorex(E_POINTER, L"No application.");
    if (!layer_or_table)
        _com_issue_errorex(E_POINTER, L"No layer or table.");
}

}  // namespace

void open_table_window(IApplication* application, IAttributeTable* layer_or_table)
{
    check(application, layer_or_table);
    // A false result means no window could be shown; the user then gets a status bar message, or
    // nothing if there is no status bar.
    if (velkor::desktop::open_attribute_table(application->hWnd(), layer_or_table))
        return;
    if (IStatusBarPtr status_bar = application->StatusBar())
        status_bar->put_Message(0, velkor::load_string(res::str::no_table_windows_text));
}

void refresh_table_window(IApplication* application, IAttributeTable* layer_or_table)
{
    check(application, layer_or_table);
    velkor::desktop::refresh_attribute_tables(application->hWnd(), layer_or_table);
}

}  // namespace utils
