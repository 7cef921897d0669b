#pragma once
// The catalog's dialogs for commands: the catalog library (with the windows
// library under it) is loaded on first use, so that programs without
// windows never load it.
#include <optional>
#include <string>

#include "platform/catalog/file_dialog.h"
#include "platform/catalog/gx_catalog.h"
#include "platform/catalog/gx_commands.h"
#include "platform/catalog/gx_view.h"
#include "platform/catalog/gx_dialog.h"
#include "platform/catalog/gx_entry.h"
#include "platform/catalog/spatial_reference_dialog.h"
#include "platform/catalog/tab_divider.h"

namespace velkor::catalog_library {

// Loads the catalog library (its windows' control classes come with it).
void load();

// The catalog's own functions of the same names (platform/catalog). Each
// throws std::runtime_error when the catalog library cannot be loaded.
IGxDialogPtr new_gx_dialog();
IGxCatalogPtr new_gx_catalog();
IGxViewPtr new_gx_view(const CLSID& clsid, const catalog::gx_view_texts& texts);
std::vector<catalog::gx_command> context_commands(IGxCatalog* catalog, IApplication* application,
                                                  const std::vector<std::wstring>& captions);
void host_window(QWidget* window, QWidget* parent, const ui::pixel_rect* rect);
ui::pixel_rect client_rect_of(QWidget* window);
void route_map_tools(QWidget* view_window, IApplication* application);
IGxObjectFilterPtr new_gx_object_filter(const CLSID& clsid);
ISpatialReferenceDialogPtr new_spatial_reference_dialog();
QWidget* new_tab_divider(QWidget* parent, int id, int band, velkor_divider_moved moved, void* context);
void place_tab_divider(QWidget* divider, int left, int top, int width, int low, int bottom);
int tab_divider_top(const QWidget* divider);
std::wstring create_geodatabase_interactively(catalog::gx_kind kind, const std::wstring& title,
                                              const std::wstring& refusal, const std::wstring& caption, QWidget* owner);
std::optional<std::wstring> choose_file(const catalog::file_dialog_request& request, QWidget* owner);

}  // namespace velkor::catalog_library
