/*
 * Forwards catalog calls to a shared library through a table of function pointers. The functions
 * all reach the table through one accessor, which loads it on first use and keeps it, so no set-up
 * call is needed beforehand. Arguments and results pass through unchanged.
 */
#include "core/catalog_library.h"

#include "platform/catalog/catalog_entries.h"
#include "platform/win/module.h"

namespace velkor::catalog_library {

namespace {

// The local static makes simultaneous first callers wait for a single initialisation. An exception
// thrown by it reaches the caller of whichever function came first, so any function below can
// report a failed load.
const velkor_catalog_entries& loaded()
{
    // A failed load is tried again at the next call.
    static const velkor_catalog_entries& table =
        win::our_library_table<velkor_catalog_entries>(velkor_catalog_library, velkor_catalog_entries_name);
    return table;
}

}  // namespace

// Lets a caller meet a load failure at a moment of its choosing rather than in the middle of other
// work; after a success, further calls change nothing.
void load()
{
    loaded();
}

IGxDialogPtr new_gx_dialog()
{
    return loaded().new_gx_dialog();
}

IGxCatalogPtr new_gx_catalog()
{
    return loaded().new_gx_catalog();
}

IGxViewPtr new_gx_view(const CLSID& clsid, const catalog::gx_view_texts& texts)
{
    return loaded().new_gx_view(clsid, texts);
}

std::vector<catalog::gx_command> context_commands(IGxCatalog* catalog, IApplication* application,
                                                  const std::vector<std::wstring>& captions)
{
    return loaded().context_commands(catalog, application, captions);
}

void host_window(QWidget* window, QWidget* parent, const ui::pixel_rect* rect)
{
    loaded().host_window(window, parent, rect);
}

void route_map_tools(QWidget* view_window, IApplication* application)
{
    loaded().route_map_tools(view_window, application);
}

ui::pixel_rect client_rect_of(QWidget* window)
{
    return loaded().client_rect_of(window);
}

IGxObjectFilterPtr new_gx_object_filter(const CLSID& clsid)
{
    return loaded().new_gx_object_filter(clsid);
}

ISpatialReferenceDialogPtr new_spatial_reference_dialog()
{
    return loaded().new_spatial_reference_dialog();
}

std::wstring create_geodatabase_interactively(catalog::gx_kind kind, const std::wstring& title,
                                              const std::wstring& refusal, const std::wstring& caption, QWidget* owner)
{
    return loaded().create_geodatabase_interactively(kind, title, refusal, caption, owner);
}

// Nothing here keeps or frees context; it is only handed on beside moved, so its lifetime is the
// caller's concern.
QWidget* new_tab_divider(QWidget* parent, int id, int band, velkor_divider_moved moved, void* context)
{
    return loaded().new_divider(parent, id, band, moved, context);
}

void place_tab_divider(QWidget* divider, int left, int top, int width, int low, int bottom)
{
    loaded().place_divider(divider, left, top, width, low, bottom);
}

int tab_divider_top(const QWidget* divider)
{
    return loaded().divider_top(divider);
}

// Unlike catalog_choose_file, this takes the library's request type directly and passes on an
// owner window.
std::optional<std::wstring> choose_file(const catalog::file_dialog_request& request, QWidget* owner)
{
    return loaded().choose_file(request, owner);
}

}  // namespace velkor::catalog_library
