/*
 * Exposes the desktop window to callers that hold just a QWidget pointer. The map entries find a
 * map view through one helper, while the table and editing entries work on the main window and its
 * docks. A missing window, view or argument is answered with false, zero or no action instead of
 * an exception, so a caller tests the result before it uses an output.
 */
#include "platform/framework/desktop_entries.h"

#include <QAction>
#include <QToolBar>

#include "platform/framework/attribute_window.h"
#include "platform/framework/desktop_ids.h"
#include "platform/framework/main_window.h"
#include "platform/framework/map_canvas.h"
#include "platform/geometry/igeometry.h"

using framework::MainWindow;

namespace {

// How long a flashed feature stays on the map view.
constexpr int flash_milliseconds = 500;

// The main window's map view, the map window itself, or the first one
// inside the window.
framework::MapCanvas* canvas_in(QWidget* window)
{
    // The order matters: a main window answers with its own map view, even a null one, and its
    // children are not searched. Other windows give the first map view found among their
    // descendants.
    if (auto* main = dynamic_cast<MainWindow*>(window))
        return main->canvas();
    if (auto* canvas = dynamic_cast<framework::MapCanvas*>(window))
        return canvas;
    if (window)
        for (auto* child : window->findChildren<QWidget*>())
            if (auto* canvas = dynamic_cast<framework::MapCanvas*>(child))
                return canvas;
    return nullptr;
}

}  // namespace

extern "C" bool velkor_desktop_open_attribute_table(QWidget* main_window, IUnknown* layer_or_table)
{
    auto* window = dynamic_cast<MainWindow*>(main_window);
    if (!window || !layer_or_table)
        return false;
    // Reaching this call is what true reports; whether a table came up is not passed back.
    window->open_attribute_table(layer_or_table);
    return true;
}

extern "C" void velkor_desktop_refresh_attribute_tables(QWidget* main_window, IUnknown* layer_or_table)
{
    if (!main_window || !layer_or_table)
        return;
    // The table windows have no meta-object of their own: found as dock widgets.
    for (auto* dock : main_window->findChildren<QDockWidget*>())
        if (auto* table = dynamic_cast<framework::AttributeWindow*>(dock); table && table->shows(layer_or_table))
            table->refresh();
}

extern "C" long velkor_desktop_map_width(QWidget* main_window)
{
    const framework::MapCanvas* canvas = canvas_in(main_window);
    return canvas ? canvas->width() : 0;
}

extern "C" bool velkor_desktop_map_point(QWidget* main_window, long x, long y, double* map_x, double* map_y)
{
    framework::MapCanvas* canvas = canvas_in(main_window);
    // The outputs are left unwritten on false, so the caller must not read them then.
    if (!canvas || !canvas->navigation())
        return false;
    const carto::ViewTransform view = canvas->navigation()->view();
    *map_x = view.map_x(static_cast<double>(x));
    *map_y = view.map_y(static_cast<double>(y));
    return true;
}

extern "C" bool velkor_desktop_map_display(QWidget* main_window, IUnknownPtr* display)
{
    framework::MapCanvas* canvas = canvas_in(main_window);
    // A null output pointer counts as no display, so it gives false before anything is written.
    IScreenDisplayPtr shown = canvas && display ? canvas->screen_display() : nullptr;
    if (!shown)
        return false;
    *display = IUnknownPtr(shown);
    return true;
}

extern "C" bool velkor_desktop_window_map(QWidget* window, IUnknownPtr* map)
{
    framework::MapCanvas* canvas = canvas_in(window);
    IMapPtr shown = canvas && map ? canvas->map() : nullptr;
    if (!shown)
        return false;
    *map = IUnknownPtr(shown);
    return true;
}

extern "C" bool velkor_desktop_flash_shapes(QWidget* main_window, IUnknown* const* shapes, std::size_t count)
{
    framework::MapCanvas* canvas = canvas_in(main_window);
    if (!canvas)
        return false;
    std::vector<IGeometryPtr> flashed;
    // Entries that do not offer IGeometry are left out. With none left, the view still gets an
    // empty list and the answer is true.
    for (std::size_t i = 0; i < count; ++i)
        if (IGeometryPtr shape{shapes[i]})
            flashed.push_back(shape);
    canvas->flash(std::move(flashed), flash_milliseconds);
    return true;
}

extern "C" void velkor_desktop_show_editing_tools(QWidget* main_window)
{
    auto* window = dynamic_cast<MainWindow*>(main_window);
    if (!window)
        return;
    // Comes first, because the tool's enabled state is read further down.
    window->update_actions();
    if (auto* bar = window->findChild<QToolBar*>(QStringLiteral("Editor")); bar && !bar->isVisible())
        bar->show();
    // A disabled tool is not triggered; the toolbar stays shown all the same.
    if (QAction* tool = window->action(framework::ids::move_features); tool && tool->isEnabled())
        tool->trigger();
}
