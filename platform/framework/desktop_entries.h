#pragma once
// C entry points of the desktop window for code that must not link the
// windows libraries (commands of the extension, which find them with dlsym;
// see core/desktop_window.h). The map entries take the desktop's main window
// (its map view) or another map window itself (a catalog preview); any other
// window gets the answer of no window.
#include <cstddef>

#include "platform/com/com_ptr.h"
#include "platform/com/unknown.h"

class QWidget;

extern "C" bool velkor_desktop_open_attribute_table(QWidget* main_window, IUnknown* layer_or_table);
extern "C" void velkor_desktop_refresh_attribute_tables(QWidget* main_window, IUnknown* layer_or_table);
extern "C" long velkor_desktop_map_width(QWidget* main_window);
extern "C" bool velkor_desktop_map_point(QWidget* main_window, long x, long y, double* map_x, double* map_y);
// The map view's display as shown now (IScreenDisplay); false without one.
extern "C" bool velkor_desktop_map_display(QWidget* main_window, IUnknownPtr* display);
// The map the window shows (IMap); false without one.
extern "C" bool velkor_desktop_window_map(QWidget* window, IUnknownPtr* map);
extern "C" void velkor_desktop_show_editing_tools(QWidget* main_window);
// Flashes `count` shapes, in the map's coordinates, on the map view; false without one.
extern "C" bool velkor_desktop_flash_shapes(QWidget* main_window, IUnknown* const* shapes, std::size_t count);
