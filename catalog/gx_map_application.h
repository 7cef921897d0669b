#pragma once
// The catalog application of the process: the one catalog that the catalog
// tab, the Catalog and Preview windows and the catalog's commands share,
// the map application they work for, the views registered with it, the
// current location that new trees open at, and the context menu of the
// selection. Every member of IApplication is passed to the map application.
#include <vector>

#include "platform/catalog/gx_catalog.h"
#include "platform/catalog/gx_view.h"
#include "platform/framework/iapplication.h"

namespace velkor {

class CGxSelectionEventsListener;

class CGxMapApplication final : public com::Object<IApplication> {
public:
    // The singleton, made on first use for `map_application` (the running
    // application when null); later calls ignore the argument. Raises
    // _com_error when the catalog cannot be made.
    static com::ptr<CGxMapApplication> get(IApplication* map_application = nullptr);
    // Ends the singleton when nobody but the process holds it; else, with
    // `shutdown`, shuts it down (the remembered location is saved).
    static void release_application(bool shutdown);
    static bool exists();

    IGxCatalogPtr catalog() const { return catalog_; }
    IApplicationPtr map_application() const { return map_application_; }

    void add_view(IGxView* view);
    const std::vector<IGxViewPtr>& views() const { return views_; }
    void begin_activation() { activating_ = true; }
    void end_activation() { activating_ = false; }
    // Ignored while a view is being activated.
    void set_location(IGxObject* location);
    IGxObjectPtr current_location() const { return location_; }
    // Selects the current location in the catalog (and so in every tree).
    void prepare_tree_view();

    // The menu of the catalog's selection at (x, y) screen pixels: "Add to
    // current map" first, then the object's commands; the delete command
    // asks first. Errors are ignored.
    void show_context_menu(int x, int y);

    // IApplication, passed on to the map application.
    std::wstring Name() override;
    std::wstring Caption() override;
    void put_Caption(const std::wstring& caption) override;
    QWidget* hWnd() override;
    IDocumentPtr Document() override;
    ITemplatesPtr Templates() override;
    IStatusBarPtr StatusBar() override;
    ICommandItemPtr CurrentTool() override;
    void putref_CurrentTool(ICommandItem* tool) override;
    IExtensionPtr FindExtensionByCLSID(IUID* clsid) override;
    IExtensionPtr FindExtensionByName(const std::wstring& name) override;
    bool NewDocument(bool select_template, const std::wstring& template_path) override;
    bool OpenDocument(const std::wstring& path) override;
    void SaveAsDocument(const std::wstring& path, bool save_as_copy) override;
    void SaveDocument() override;
    // Also detaches the location listener, which saves the location.
    void Shutdown() override;

    CGxMapApplication();
    ~CGxMapApplication() override;

private:
    IApplication& app() const;
    void set_catalog(IGxCatalog* catalog);
    void detach_listener();

    IGxCatalogPtr catalog_;
    IApplicationPtr map_application_;
    std::vector<IGxViewPtr> views_;
    IGxObjectPtr location_;
    bool activating_ = false;
    com::ptr<CGxSelectionEventsListener> listener_;
};

inline const CLSID CLSID_GxMapApplication = com::guid_literal("{137D53B2-AFB2-4BF8-9B2F-7D23BA961E85}");

// A base of every catalog class: gives the singleton back when it ends.
class CApplicationReleaser {
public:
    virtual ~CApplicationReleaser() { CGxMapApplication::release_application(false); }
};

}  // namespace velkor
