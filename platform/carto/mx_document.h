#pragma once
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/carto/contents_view.h"
#include "platform/carto/document_contents.h"
#include "platform/carto/imx_document.h"
#include "platform/carto/maps.h"
#include "platform/com/connection_point.h"

namespace carto {

// A map document: one map or more, the focus map (which is the active view),
// the table of contents, the changed flag and the document events. The
// application opens, saves and replaces its contents; the object itself
// stays, so that listeners advised on it keep hearing from it.
class MxDocument final : public com::Object<IDocument, IMxDocument, IDocumentDirty2, IConnectionPointContainer> {
public:
    MxDocument();
    ~MxDocument() override;

    std::wstring Title() override { return title_; }
    void put_Title(const std::wstring& title) override { title_ = title; }
    IUnknownPtr Parent() override { return IUnknownPtr(parent_); }

    IMapsPtr Maps() override { return IMapsPtr(maps_.get()); }
    IMapPtr FocusMap() override { return focus_map_; }
    void putref_FocusMap(IMap* map) override;
    IActiveViewPtr ActiveView() override { return IActiveViewPtr(focus_map_); }
    void putref_ActiveView(IActiveView* view) override;
    long ContentsViewCount() override { return 1; }
    IContentsViewPtr ContentsView(long index) override;
    IContentsViewPtr CurrentContentsView() override { return current_view_; }
    void putref_CurrentContentsView(IContentsView* view) override;
    VARIANT SelectedItem() override;
    ILayerPtr SelectedLayer() override;
    void UpdateContents() override;
    void AddLayer(ILayer* layer) override;
    long SearchTolerancePixels() override { return tolerance_pixels_; }
    void put_SearchTolerancePixels(long pixels) override;
    double SearchTolerance() override;

    void SetDirty() override { dirty_ = true; }
    bool IsDirty() override { return dirty_; }
    void SetClean() override { dirty_ = false; }

    IConnectionPointPtr FindConnectionPoint(const IID& iid) override;
    std::vector<IConnectionPointPtr> EnumConnectionPoints() override;

    // The application the document belongs to; not owned (the application
    // owns the document and clears this when it goes).
    void set_parent(IUnknown* parent) { parent_ = parent; }
    // The file the document was last opened from or saved to; empty for a
    // new document.
    const std::filesystem::path& path() const { return path_; }
    void set_path(std::filesystem::path path) { path_ = std::move(path); }

    // The contents as they would be saved (extension streams not included).
    DocumentContents contents();
    // Takes over the contents of an opened file, or starts over with one
    // empty map when `contents` holds no map.
    void replace_contents(DocumentContents contents);
    // Extension data of the opened file, kept for extensions that are not
    // loaded so that a save writes it back.
    const std::vector<ExtensionStream>& stored_extension_streams() const { return extension_streams_; }
    // The dockable windows as the file showed them, or as a window set them
    // to be saved.
    const std::vector<DockableWindowState>& dockable_windows() const { return dockable_windows_; }
    void set_dockable_windows(std::vector<DockableWindowState> windows) { dockable_windows_ = std::move(windows); }

    void fire_new_document();
    void fire_open_document();
    // True when a listener keeps the document open.
    bool fire_before_close_document();
    void fire_close_document();
    void fire_before_save_document(const std::wstring& path, bool copy);
    void fire_after_save_document(const std::wstring& path, bool copy, bool saved);

private:
    void adopt_map(IMap* map);
    void maps_changed();
    void fire_maps_changed();

    std::wstring title_ = L"Untitled";
    IUnknown* parent_ = nullptr;
    std::filesystem::path path_;
    com::ptr<carto::Maps> maps_;
    IMapPtr focus_map_;
    com::ptr<carto::ContentsView> toc_;
    IContentsViewPtr current_view_;
    long tolerance_pixels_ = 3;
    bool dirty_ = false;
    std::vector<ExtensionStream> extension_streams_;
    std::vector<DockableWindowState> dockable_windows_;
    com::ptr<com::ConnectionPoint<IDocumentEvents>> events_;
    // Maps and the map list may outlive the document (callers hold them);
    // their listeners reach it through this link, which the document clears
    // when it goes.
    std::shared_ptr<MxDocument*> link_;
};

}  // namespace carto
