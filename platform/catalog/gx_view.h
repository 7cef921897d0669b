#pragma once
// Catalog views: windows of their own that show the catalog's selection
// (the tree, and the geography, table and description previews). A host
// puts a view's window into one of its own and activates it on a catalog.
#include <string>

#include "platform/catalog/gx_catalog.h"
#include "platform/com/guid.h"
#include "platform/ui/dialog_window.h"

class QWidget;
VK_INTERFACE(IApplication);
VK_INTERFACE(IGxView);

class IGxView : public virtual IUnknown {
public:
    virtual std::wstring Name() = 0;
    virtual CLSID ClassID() = 0;
    // The view's window (made with the view, without a parent until hosted).
    virtual QWidget* hWnd() = 0;
    // Works with the map tools of the application.
    virtual bool SupportsTools() = 0;
    // Shows the catalog's selection from now on; `application` is the hook
    // of the commands the view runs.
    virtual void Activate(IApplication* application, IGxCatalog* catalog) = 0;
    virtual void Deactivate() = 0;

    // Hosting: the window becomes a child of `parent` at `rect` (client
    // pixels of the parent) and is shown; Unhost gives it back, hidden.
    virtual void Host(QWidget* parent, const ui::pixel_rect& rect) = 0;
    virtual void Unhost() = 0;
    virtual void Move(const ui::pixel_rect& rect) = 0;
    virtual void ShowWindow(bool show) = 0;
    // The window's rectangle in its parent's client pixels.
    virtual ui::pixel_rect WindowRect() = 0;
};

namespace catalog {

inline const CLSID CLSID_GxTreeView = com::guid_literal("{B1DE27AD-D892-11D1-AA81-064342000000}");
inline const CLSID CLSID_GxPreviewGeography = com::guid_literal("{B1DE27B0-D892-11D1-AA81-064342000000}");
inline const CLSID CLSID_GxPreviewTable = com::guid_literal("{9C34344D-99DC-11D2-AF6A-080009EC734B}");
inline const CLSID CLSID_GxPreviewDescription = com::guid_literal("{B1DE27AE-D892-11D1-AA81-064342000000}");

// Texts of the host's string table that the views show.
struct gx_view_texts {
    // A preview's item did not open within the time limit: "%1" its name,
    // "%2" the limit in seconds.
    std::wstring not_opened_in_time;
    // The application's Move tool was used on the geography preview, whose
    // data is read-only.
    std::wstring moves_refused;
};

// The view of a class id above; null for any other.
IGxViewPtr new_gx_view(const CLSID& clsid, const gx_view_texts& texts);

// Puts a window of the host into `parent` at `rect` (null: the parent's
// whole client area) and shows it; a null parent only moves it.
void host_window(QWidget* window, QWidget* parent, const ui::pixel_rect* rect);
// The window's client rectangle.
ui::pixel_rect client_rect_of(QWidget* window);

// Routes the mouse over the map windows of a hosted view that works with map
// tools to the application's current tool: the map window's own tools
// (navigation, Select Features, Move) chosen there work on the view's map
// too, and so do the tools that take other map windows (IToolMapWindow); the
// view's own bar still chooses until the application's tool changes. A null
// application ends the routing.
void route_map_tools(QWidget* view_window, IApplication* application);

// The control ids the views' windows carry.
inline constexpr int tree_control_id = 1210;
inline constexpr int geography_control_id = 1211;
inline constexpr int table_control_id = 1212;
inline constexpr int description_control_id = 1213;
// The tree's path box and its in-place rename editor.
inline constexpr int path_control_id = 1214;
inline constexpr int rename_editor_id = 1215;
// The geography preview's tool bar and its navigation tools.
inline constexpr int geography_tools_id = 1216;
inline constexpr int geography_zoom_in_id = 1217;
inline constexpr int geography_zoom_out_id = 1218;
inline constexpr int geography_pan_id = 1219;
inline constexpr int geography_full_extent_id = 1220;
// The line over a preview that says its item did not open in time.
inline constexpr int preview_message_id = 1221;
// The notice laid over the geography preview's picture while a tool it
// refuses is current.
inline constexpr int geography_notice_id = 1222;

}  // namespace catalog
