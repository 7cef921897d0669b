/*
 * Forwards requests about the desktop window to plain functions that are looked up by name in the
 * running process at the moment of the call, so no link to their library is needed. The included
 * declarations supply only the function types. Each wrapper tests both the window and the entry
 * before it calls, and otherwise does nothing or returns false, 0 or null. No lookup is cached, so
 * a library loaded later is found by the next call.
 */
#include "core/desktop_window.h"

#include "platform/framework/desktop_entries.h"
#include "platform/win/module.h"

namespace velkor::desktop {

namespace {

// The entry when the desktop window's library is loaded, else null.
template <class F>
F* entry(F*, const char* name)
{
    // The cast is unchecked: F and the name must belong to the same entry, because a mismatch
    // still compiles and only shows when the entry is called.
    return reinterpret_cast<F*>(win::process_symbol(name));
}

}  // namespace

bool open_attribute_table(QWidget* main_window, IUnknown* layer_or_table)
{
    auto* open = entry<decltype(velkor_desktop_open_attribute_table)>(nullptr, "velkor_desktop_open_attribute_table");
    return main_window && open && open(main_window, layer_or_table);
}

void refresh_attribute_tables(QWidget* main_window, IUnknown* layer_or_table)
{
    auto* refresh =
        entry<decltype(velkor_desktop_refresh_attribute_tables)>(nullptr, "velkor_desktop_refresh_attribute_tables");
    if (main_window && refresh)
        refresh(main_window, layer_or_table);
}

long map_width(QWidget* main_window)
{
    auto* width = entry<decltype(velkor_desktop_map_width)>(nullptr, "velkor_desktop_map_width");
    return main_window && width ? width(main_window) : 0;
}

bool map_point(QWidget* main_window, long x, long y, double& map_x, double& map_y)
{
    auto* point = entry<decltype(velkor_desktop_map_point)>(nullptr, "velkor_desktop_map_point");
    // Without a window or an entry the outputs keep the caller's values, so they have a meaning
    // only after true.
    return main_window && point && point(main_window, x, y, &map_x, &map_y);
}

IUnknownPtr map_display(QWidget* main_window)
{
    auto* display = entry<decltype(velkor_desktop_map_display)>(nullptr, "velkor_desktop_map_display");
    IUnknownPtr shown;
    if (main_window && display && display(main_window, &shown))
        return shown;
    return nullptr;
}

IUnknownPtr window_map(QWidget* window)
{
    auto* shown = entry<decltype(velkor_desktop_window_map)>(nullptr, "velkor_desktop_window_map");
    IUnknownPtr map;
    if (window && shown && shown(window, &map))
        return map;
    return nullptr;
}

void show_editing_tools(QWidget* main_window)
{
    auto* show = entry<decltype(velkor_desktop_show_editing_tools)>(nullptr, "velkor_desktop_show_editing_tools");
    if (main_window && show)
        show(main_window);
}

bool flash_shapes(QWidget* main_window, const std::vector<IUnknownPtr>& shapes)
{
    auto* flash = entry<decltype(velkor_desktop_flash_shapes)>(nullptr, "velkor_desktop_flash_shapes");
    if (!main_window || !flash)
        return false;
    // These plain pointers only borrow; `shapes` holds the references until the call returns. An
    // empty list is still passed on, with a count of 0.
    std::vector<IUnknown*> raw;
    for (const auto& shape : shapes)
        raw.push_back(shape.get());
    return flash(main_window, raw.data(), raw.size());
}

}  // namespace velkor::desktop
