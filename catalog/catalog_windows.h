/*
 * Declares windows that own their content and commands that merely refer to a window by CLSID. A
 * derived command supplies the CLSID, names and picture id, while the shared base does the lookup,
 * the check mark and the toggling. Each window's content exists from OnCreate to OnDestroy, so
 * ChildHWND is of use only between the two.
 */
#pragma once
// The "Catalog" and "Preview" dockable windows, the two commands that show
// or hide them, and the extension that shuts the catalog application down
// with the map application.
#include <memory>

#include "catalog/preview_dialog.h"
#include "platform/framework/icommand.h"
#include "platform/framework/idockable_window.h"
#include "platform/framework/iextension.h"
#include "res/picture_ids.h"

namespace velkor {

// The window ids have two uses that must agree: registering the window's class and telling the
// matching command which window to look up.
inline const CLSID CLSID_CatalogDockableWindow = com::guid_literal("{3AC88142-F052-4821-ADAC-A5814D453D77}");
inline const CLSID CLSID_PreviewDockableWindow = com::guid_literal("{5635AC61-1D56-4BEE-B60D-2FA958C653D1}");
inline const CLSID CLSID_CatalogWindowCommand = com::guid_literal("{3C90AD14-F0FD-4735-9B83-26DD2862AF9B}");
inline const CLSID CLSID_PreviewWindowCommand = com::guid_literal("{B4A0EE87-E245-4B51-B5C0-7C0C7A699EA0}");
inline const CLSID CLSID_CatalogTabExtension = com::guid_literal("{116FDFC2-AD67-4FEA-A929-1243C14D664E}");

// Hosts a catalog tree view; the tree is made and activated in OnCreate, not in construction,
// because it needs the application hook.
class CCatalogDockableWindow final : public com::Object<IDockableWindowDef>, public CApplicationReleaser {
public:
    ~CCatalogDockableWindow() override;
    void OnCreate(IApplication* hook) override;
    QWidget* ChildHWND() override;
    std::wstring Name() override { return L"CatalogDockableWindow"; }
    std::wstring Caption() override;
    void OnDestroy() override;

private:
    IApplicationPtr hook_;
    // Null until OnCreate and kept after OnDestroy, which deactivates the view without releasing
    // it.
    IGxViewPtr tree_;
};

// Hosts the preview dialog, which it owns outright: OnDestroy destroys both the dialog's window
// and the dialog object.
class CPreviewDockableWindow final : public com::Object<IDockableWindowDef>, public CApplicationReleaser {
public:
    ~CPreviewDockableWindow() override;
    void OnCreate(IApplication* hook) override;
    QWidget* ChildHWND() override;
    std::wstring Name() override { return L"PreviewDockableWindow"; }
    std::wstring Caption() override;
    void OnDestroy() override;

private:
    IApplicationPtr hook_;
    // Null outside the span from OnCreate to OnDestroy; ChildHWND tests it for that reason.
    std::unique_ptr<CPreviewDialog> preview_;
};

// Shows or hides the dockable window of `window_class`.
class CDockableWindowCommand : public com::Object<ICommand, ICommandPicture>, public CApplicationReleaser {
public:
    std::string Picture() override;
    void OnCreate(IUnknown* hook) override;
    bool Enabled() override { return true; }
    bool Checked() override;
    std::wstring Category() override;
    std::wstring HelpFile() override { return {}; }
    long HelpContextID() override { return 0; }
    void OnClick() override;

protected:
    // Protected, as the window's class id must come from a derived command.
    explicit CDockableWindowCommand(const CLSID& window_class) : window_class_(window_class) {}

private:
    // Returns null on failure instead of throwing, so callers test the result.
    IDockableWindowPtr find_window();

    // Fixed at construction and turned into text for each lookup.
    CLSID window_class_;
    // Filled from the hook in OnCreate, or on first use in find_window when the hook did not
    // provide it.
    IDockableWindowManagerPtr manager_;
};

class CCatalogWindowCommand final : public CDockableWindowCommand {
public:
    CCatalogWindowCommand() : CDockableWindowCommand(CLSID_CatalogDockableWindow) {}
    std::wstring Name() override { return L"CatalogWindowCommand"; }
    std::wstring Caption() override;
    std::wstring Tooltip() override;
    // The message is the tooltip text, so changing Tooltip changes both.
    std::wstring Message() override { return Tooltip(); }
    long Bitmap() override { return res::bmp::catalog_window; }
};

class CPreviewWindowCommand final : public CDockableWindowCommand {
public:
    CPreviewWindowCommand() : CDockableWindowCommand(CLSID_PreviewDockableWindow) {}
    std::wstring Name() override { return L"PreviewWindowCommand"; }
    std::wstring Caption() override;
    std::wstring Tooltip() override;
    std::wstring Message() override { return Tooltip(); }
    long Bitmap() override { return res::bmp::preview_window; }
};

// Does its work in Shutdown alone; Startup is empty, since the windows ask for the catalog
// application themselves when they are created.
class CCatalogTabExtension final : public com::Object<IExtension> {
public:
    std::wstring Name() override { return L"CatalogTabExtension"; }
    void Startup(const VARIANT&) override {}
    // Gives the catalog application back, or shuts it down when others
    // still hold it.
    void Shutdown() override { CGxMapApplication::release_application(true); }
};

}  // namespace velkor
