// The feature report tool: a split button listing the report templates; a
// click on the map reports on the features under the cursor. A click in
// another map window that hands the tool its events (a catalog preview)
// reports on that window's features.
#include <vector>

#include "commands/command.h"
#include "commands/command_class.h"
#include "commands/command_menu_item.h"
#include "core/command_table.h"
#include "commands/feature_report_source.h"
#include "config/feature_report_config.h"
#include "core/exception.h"
#include "core/feature_report_identify.h"
#include "core_ui/message_box.h"
#include "core/product.h"
#include "dialogs/select_features_dlg.h"
#include "platform/carto/imap.h"
#include "platform/carto/imx_document.h"
#include "platform/com/com_error.h"
#include "platform/com/connection_point.h"
#include "platform/framework/iapplication.h"
#include "platform/win/registry_key.h"
#include "core/desktop_window.h"
#include "core/report_engine.h"
#include "res/picture_ids.h"
#include "res/string_ids.h"

namespace velkor {
namespace {

// Tells the tool when the document closes.
class DocumentCloseSink final : public com::Object<IDocumentEvents> {
public:
    explicit DocumentCloseSink(std::function<void()> closed) : closed_(std::move(closed)) {}
    void ActiveViewChanged() override {}
    void MapsChanged() override {}
    bool OnContextMenu(long, long) override { return false; }
    void NewDocument() override {}
    void OpenDocument() override {}
    bool BeforeCloseDocument() override { return false; }
    void CloseDocument() override
    {
        // An empty callback is allowed; the event is then ignored.
        if (closed_)
            closed_();
    }

private:
    std::function<void()> closed_;
};

// Joins the menu item and the two tool interfaces into one class, since Command takes a single
// base.
class FeatureReportToolBase : public CommandMenuItem, public ITool, public IToolMapWindow {
protected:
    using CommandMenuItem::CommandMenuItem;
};

// on_create() prepares the engine and the template list, run() arms the tool, and OnMouseUp()
// makes the report until Deactivate() disarms it. The first click also connects to the document's
// events; that connection ends when the document closes or the tool is destroyed.
class CFeatureReportTool final
    : public Command<FeatureReportToolBase, command_rows::FeatureReportTool, config::FeatureReportConfig> {
public:
    // Points at a member of this same object, so nothing is owned through it.
    CFeatureReportTool() { source = &templates_; }
    ~CFeatureReportTool() override
    {
        try {
            // The sink's callback holds this tool's address, so the connection must go before the
            // tool does. disconnect() can throw, and an exception leaving a destructor would end
            // the program, hence the catch of everything.
            disconnect();
        } catch (...) {
            // The tool goes with the document's events; no window is left to tell.
        }
    }

    // The steps depend on each other: the base takes the hook first, the engine is started with
    // it, and the registry key is filled before the list and the engine are pointed at it. The
    // first failure is returned and the later steps are left out.
    HRESULT on_create(IUnknown* hook) override
    {
        const HRESULT created = CommandMenuItem::on_create(hook);
        if (FAILED(created))
            return created;
        if (const HRESULT engine = report_engine::OnCreate(this->hook()); FAILED(engine))
            return engine;
        const std::wstring key_path = registry_root() + L"\\Components\\FeatureReportTool";
        try {
            // The defaults are written only when the key does not open, so a user's earlier mask
            // and choice survive.
            if (!win::registry_key::open_existing(HKEY_CURRENT_USER, key_path, KEY_READ | KEY_WRITE)) {
                auto key = win::registry_key::create(HKEY_CURRENT_USER, key_path);
                const std::wstring data = module_directory() + L"/Data/";
                key.set_string(L"templatesMask", data + L"*.xml");
                key.set_string(L"templateName", data + L"Simple Feature.xml");
            }
        } catch (...) {
            return E_FAIL;
        }
        // Must come before show_choice(): without a key, reload() returns an empty list.
        templates_.set_key(key_path, L"templateName", L"templatesMask");
        // The button was made before the list had its key.
        show_choice();
        // The engine gets the same key and value name as the list, so both refer to one stored
        // choice.
        return report_engine::SetRegistryKey(key_path.c_str(), L"templateName");
    }

    bool is_enabled() override
    {
        // The enabled state is constant; the query serves as the occasion to give the engine its
        // idle call.
        report_engine::OnIdle();
        return true;
    }

    // A template that works as a tool only arms the clicks; any other is opened at once. With no
    // template chosen the tool is armed too, and the click then tells the user that none is
    // selected.
    HRESULT run() override
    {
        const FeatureReportSource::entry* chosen = templates_.selected_entry();
        if (!chosen || chosen->tool) {
            active_ = true;
            return S_OK;
        }
        // Emptied first, so that features of an earlier click do not get into this report.
        if (FAILED(report_engine::ClearFeatureList()))
            return E_FAIL;
        return report_engine::OpenReport(chosen->path.c_str());
    }

    long Cursor() override { return res::cursor::feature_report; }
    void OnMouseDown(long, long, long, long) override {}
    void OnMouseMove(long, long, long, long) override {}
    void OnDblClick() override {}
    void OnKeyDown(long, long) override {}
    void OnKeyUp(long, long) override {}
    bool OnContextMenu(long, long) override { return false; }
    bool Deactivate() override
    {
        // From here on OnMouseUp() ignores clicks until run() arms the tool again. Returning true
        // agrees to the switch.
        active_ = false;
        return true;
    }

    void OnMouseUp(long button, long, long x, long y) override
    {
        // Button 1 is the left one; a right click, 2, does nothing.
        if (button != 1 || !active_)
            return;
        // The map window's events have no message box of their own.
        try {
            report_at(x, y);
        } catch (const exception& error) {
            // A SilentException ends the report without a box.
            if (!dynamic_cast<const SilentException*>(&error))
                message_box(error.message(), MB_ICONWARNING);
        }
    }

    // IToolMapWindow
    void putref_MapWindow(QWidget* map_window) override { map_window_ = map_window; }

private:
    // Finds the features under the click, lets the user narrow them when there are several, and
    // hands them to the engine. Each early return comes before the engine's feature list is
    // touched, so an abandoned click leaves that list as it was.
    void report_at(long x, long y)
    {
        // Looked up again, since the choice may have changed after run() armed the tool.
        const FeatureReportSource::entry* chosen = templates_.selected_entry();
        if (chosen && !chosen->tool)
            return;
        IMxDocumentPtr document = hook() ? IMxDocumentPtr(hook()->Document()) : nullptr;
        if (!document)
            _com_issue_errorex(E_POINTER, L"There is no map document to report on.");
        // Done on each click, but it returns at once when already connected.
        connect(document);
        const std::wstring path = chosen ? chosen->path : std::wstring();
        // Also covers a null choice, which gave an empty path above; past this check chosen can be
        // dereferenced.
        if (path.empty()) {
            message_box(load_string(res::str::no_reports_selected), MB_ICONWARNING);
            return;
        }
        search_box box{};
        std::vector<identify_result> results;
        // When the click cannot be turned into a search box, no layer is searched and the results
        // stay empty.
        const bool placed = click_search_box(hook(), map_window_, x, y, box);
        // Null when the click came from the document's own map window; the selected layer or the
        // focus map is used then.
        const IMapPtr other_map = map_window_ ? IMapPtr(desktop::window_map(map_window_)) : nullptr;
        if (!chosen->all_layers) {
            // The other window's map: its own layers stand for the layer
            // chosen in the table of contents.
            std::vector<ILayerPtr> layers;
            for (long i = 0; other_map && i < other_map->LayerCount(); ++i)
                layers.push_back(other_map->Layer(i));
            if (!other_map) {
                ILayerPtr layer = document->SelectedLayer();
                if (!layer) {
                    message_box(load_string(res::str::no_layers_selected), MB_ICONWARNING);
                    return;
                }
                layers.push_back(layer);
            }
            // In another window all its top-level layers are searched; in the document's map there
            // is just the selected one.
            for (const ILayerPtr& layer : layers)
                if (placed)
                    identify_layer(layer, box, results);
            if (results.empty()) {
                message_box(load_string(res::str::no_features_under_cursor), MB_ICONWARNING);
                return;
            }
            // A single hit needs no question. Several are shown for choosing, and cancelling ends
            // the click.
            if (results.size() > 1) {
                DlgSelectFeatures dialog(hook(), results, map_window_);
                if (dialog.DoModal() != IDOK)
                    return;
            }
        } else if (IMapPtr map = other_map ? other_map : document->FocusMap(); map && placed) {
            // Templates for all layers ask nothing and do not insist on a hit: the report is
            // opened even with no features.
            for (long i = 0; i < map->LayerCount(); ++i)
                identify_layer(map->Layer(i), box, results);
        }
        // The report is opened only if the old list could be cleared, so it cannot mix features of
        // two clicks.
        if (SUCCEEDED(report_engine::ClearFeatureList())) {
            // Results without a layer or a feature are passed over.
            for (const identify_result& result : results)
                if (result.layer && result.feature)
                    report_engine::AddFeature(result.feature.get(), result.name.c_str(), result.layer.get());
            report_engine::OpenReport(path.c_str());
        }
    }

    void connect(IMxDocument* document)
    {
        // A non-zero cookie means connected, so repeated clicks do not subscribe twice.
        if (cookie_)
            return;
        try {
            // The sink is made once and used again for later documents. It captures this, which is
            // why the destructor disconnects.
            if (!sink_)
                sink_ = com::make<DocumentCloseSink>([this] { document_closed(); });
            connection_ = IConnectionPointContainerPtr(document)->FindConnectionPoint(IID_IDocumentEvents);
            cookie_ = connection_->Advise(IUnknownPtr(static_cast<IDocumentEvents*>(sink_.get())));
        } catch (...) {
            // The cookie is still zero here, so the next click tries to connect again.
            connection_ = nullptr;
            throw exception(load_string(res::str::document_events_connect_failed));
        }
    }

    void disconnect()
    {
        if (!cookie_ || !connection_)
            return;
        try {
            connection_->Unadvise(cookie_);
        } catch (...) {
            throw exception(load_string(res::str::document_events_disconnect_failed));
        }
        // Cleared only after Unadvise() has succeeded; a failed attempt leaves the connection on
        // record.
        cookie_ = 0;
        connection_ = nullptr;
    }

    void document_closed()
    {
        if (!cookie_)
            return;
        // The engine is told first, while the connection still stands.
        report_engine::OnMxDocumentChanged(0);
        try {
            // Runs inside the sink's own event. disconnect() leaves sink_ alone, so the object
            // whose method is running stays alive.
            disconnect();
        } catch (const exception& error) {
            message_box(error.message(), MB_ICONWARNING);
        }
    }

    bool active_ = false;
    // Named by the host for the length of one event; null for the document's map window.
    QWidget* map_window_ = nullptr;
    FeatureReportSource templates_;
    com::ptr<DocumentCloseSink> sink_;
    IConnectionPointPtr connection_;
    // Zero stands for no connection; set and cleared together with connection_.
    std::uint32_t cookie_ = 0;
};

const CommandClass<CFeatureReportTool> feature_report_tool;

}  // namespace
}  // namespace velkor
