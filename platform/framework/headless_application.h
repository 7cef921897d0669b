#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <vector>

#include "platform/carto/mx_document.h"
#include "platform/com/connection_point.h"
#include "platform/framework/iapplication.h"
#include "platform/framework/idockable_window.h"

namespace framework {

struct ApplicationOptions {
    // Where a document that was never saved keeps its file name, so that
    // nothing written next to a document lands beside a template. Empty:
    // "$XDG_STATE_HOME/velkorpro/untitled" (else ~/.local/state/...).
    std::filesystem::path untitled_folder;
    // The normal template, first in the template list.
    std::filesystem::path normal_template;
    // Create, start and enable the classes of the extensions category.
    bool load_extensions = true;
};

// The application without windows: it runs the document, its extensions
// and the document files for tools, tests and command-line runs. While it
// lives it is the running application.
class HeadlessApplication final
    : public com::Object<IApplication, IConnectionPointContainer, IDockableWindowManager, IApplicationDialogs> {
public:
    explicit HeadlessApplication(ApplicationOptions options = {});
    ~HeadlessApplication() override;

    std::wstring Name() override { return L"Velkor Map"; }
    std::wstring Caption() override { return caption_; }
    void put_Caption(const std::wstring& caption) override { caption_ = caption; }
    QWidget* hWnd() override { return main_window_; }
    IDocumentPtr Document() override { return IDocumentPtr(document_.get()); }
    ITemplatesPtr Templates() override;
    IStatusBarPtr StatusBar() override { return status_bar_; }
    ICommandItemPtr CurrentTool() override { return current_tool_; }
    void putref_CurrentTool(ICommandItem* tool) override { current_tool_ = tool; }
    IExtensionPtr FindExtensionByCLSID(IUID* clsid) override;
    IExtensionPtr FindExtensionByName(const std::wstring& name) override;
    bool NewDocument(bool select_template, const std::wstring& template_path) override;
    bool OpenDocument(const std::wstring& path) override;
    void SaveAsDocument(const std::wstring& path, bool save_as_copy) override;
    void SaveDocument() override;
    void Shutdown() override;

    // The desktop window answers through `dockable_window_lookup`; none without it.
    IDockableWindowPtr GetDockableWindow(IUID* uid) override
    {
        return dockable_window_lookup ? dockable_window_lookup(uid) : nullptr;
    }
    std::function<IDockableWindowPtr(IUID* uid)> dockable_window_lookup;

    // The desktop window answers through `layer_properties_opener`.
    bool ShowLayerProperties(ILayer* layer, const std::wstring& page_title) override
    {
        return layer_properties_opener && layer_properties_opener(layer, page_title);
    }
    std::function<bool(ILayer* layer, const std::wstring& page_title)> layer_properties_opener;

    IConnectionPointPtr FindConnectionPoint(const IID& iid) override;
    std::vector<IConnectionPointPtr> EnumConnectionPoints() override;

    // Starts the extension and adds it (extensions made by hand, as tests
    // and hosts do); its state becomes `state`.
    void add_extension(const CLSID& clsid, IExtension* extension, esriExtensionState state = esriESEnabled);
    // The extensions in the order they were added.
    std::vector<IExtensionPtr> extensions() const;
    // What the last open could not restore (missing data sources, extension
    // data that did not load).
    const std::vector<std::wstring>& open_notes() const { return notes_; }
    // The file name the document is known by: its own file, or the
    // untitled name in the untitled folder.
    std::filesystem::path document_file() const;
    // A desktop host shows its window through the application: the main
    // window (the owner of dialogs) and where status bar texts go.
    void set_main_window(QWidget* window) { main_window_ = window; }
    // The main window's dockable windows, asked for at each save; unset
    // without a window, when those of the opened file are written back.
    std::function<std::vector<carto::DockableWindowState>()> dockable_windows_to_save;
    // The dockable windows the open document recorded.
    const std::vector<carto::DockableWindowState>& document_dockable_windows() const
    {
        return document_->dockable_windows();
    }

    void set_status_listener(std::function<void(long pane, const std::wstring& text)> listener);

private:
    struct Extension {
        CLSID clsid;
        IExtensionPtr extension;
    };

    void load_registered_extensions();
    // True when the open document may close (no listener kept it).
    bool close_document();
    void load_extension_streams(const std::vector<carto::ExtensionStream>& streams);
    std::vector<carto::ExtensionStream> extension_streams(bool clear_dirty);

    ApplicationOptions options_;
    std::wstring caption_ = L"Velkor Map";
    com::ptr<carto::MxDocument> document_;
    IStatusBarPtr status_bar_;
    ICommandItemPtr current_tool_;
    std::vector<Extension> extensions_;
    std::vector<std::wstring> notes_;
    com::ptr<com::ConnectionPoint<IApplicationStatusEvents>> status_events_;
    bool shut_down_ = false;
    QWidget* main_window_ = nullptr;
};

}  // namespace framework
