#pragma once
// The desktop main window's services for commands, reached without linking
// the windows libraries: they act when the host is the desktop map
// application and do nothing otherwise.
#include <vector>

#include "platform/com/com_ptr.h"
#include "platform/com/unknown.h"

class QWidget;

namespace velkor::desktop {

// False when there is no desktop window to open it in.
bool open_attribute_table(QWidget* main_window, IUnknown* layer_or_table);
void refresh_attribute_tables(QWidget* main_window, IUnknown* layer_or_table);
// The map view's width in pixels; 0 without one.
long map_width(QWidget* main_window);
// The map point under a pixel of the map view; false without one.
bool map_point(QWidget* main_window, long x, long y, double& map_x, double& map_y);
// The map view's display (IScreenDisplay) as shown now; null without one.
// These map functions also take another map window (a catalog preview).
IUnknownPtr map_display(QWidget* main_window);
// The map the window shows (IMap); null without one.
IUnknownPtr window_map(QWidget* window);
void show_editing_tools(QWidget* main_window);
// Shows the shapes (map coordinates) on the map view for a moment; false without one.
bool flash_shapes(QWidget* main_window, const std::vector<IUnknownPtr>& shapes);

}  // namespace velkor::desktop
