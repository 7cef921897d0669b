/*
 * Keeps one catalog application per process and ties a shared catalog to the map application.
 * get() builds the object, and release_application() drops it once no other holder is left. The
 * listener attached in set_catalog() reports selections through set_location(), and
 * prepare_tree_view() sends the stored location back to the catalog. The context menu takes its
 * commands from the catalog library and acts on the catalog's selection. The IApplication members
 * go through app(), except Shutdown(), which ends the listener.
 */
#include "catalog/gx_map_application.h"

#include <stdexcept>

#include "catalog/gx_selection_listener.h"
#include "core/catalog_library.h"
#include "core_ui/message_box.h"
#include "core/resource_text.h"
#include "platform/com/class_registry.h"
#include "platform/com/com_error.h"
#include "platform/framework/running_application.h"
#include "platform/ui/classes/shell_services.h"
#include "res/string_ids.h"

namespace velkor {

namespace {

// The process's catalog application; the reference keeps it alive.
com::ptr<CGxMapApplication>& global_application()
{
    // Made at the first call, so its use does not depend on the order in which globals of
    // different source files are initialised. It stays empty until get() succeeds.
    static com::ptr<CGxMapApplication> application;
    return application;
}

// Menu item ids: this plus the command's position.
constexpr int first_item_id = 1024;

[[noreturn]] void no_application()
{
    throw _com_error(E_POINTER, L"The catalog has no map application.");
}

const com::ClassRegistrar map_application_class{{CLSID_GxMapApplication,
                                                 L"VelkorPro.GxMapApplication",
                                                 L"",
                                                 L"GxMapApplication Class",
                                                 {},
                                                 true,
                                                 com::creator<CGxMapApplication>()}};

}  // namespace

CGxMapApplication::CGxMapApplication() = default;

CGxMapApplication::~CGxMapApplication()
{
    detach_listener();
}

com::ptr<CGxMapApplication> CGxMapApplication::get(IApplication* map_application)
{
    auto& global = global_application();
    if (global)
        return global;
    IGxCatalogPtr catalog = catalog_library::new_gx_catalog();
    if (!catalog)
        throw _com_error(E_FAIL, L"The catalog cannot be made.");
    // The global is set only after set_catalog() returns, so an exception on the way leaves it
    // empty and the next get() starts afresh.
    auto application = com::make<CGxMapApplication>();
    application->map_application_ =
        map_application ? IApplicationPtr(map_application) : IApplicationPtr(com::create_instance(CLSID_AppRef));
    application->set_catalog(catalog.get());
    global = application;
    return global;
}

bool CGxMapApplication::exists()
{
    return global_application() != nullptr;
}

void CGxMapApplication::release_application(bool shutdown)
{
    auto& global = global_application();
    if (!global)
        return;
    // The count with our own reference: 2 when the process holds the only other.
    const unsigned long count = global->AddRef();
    global->Release();
    // One outside holder makes the count 3, so the object stays. A class derived from
    // CApplicationReleaser has already destroyed its own members when this runs, so a reference it
    // held no longer counts.
    if (count == 2) {
        // The global is emptied before the object dies at the end of this block. Destructors that
        // run meanwhile and call release_application() again then find null and return.
        com::ptr<CGxMapApplication> last = std::move(global);
        global = nullptr;
        return;
    }
    if (shutdown) {
        try {
            global->Shutdown();
        } catch (const _com_error&) {
            // The last holder is going: nobody is left to report to.
        } catch (const std::runtime_error&) {
            // Likewise.
        }
    }
}

void CGxMapApplication::set_catalog(IGxCatalog* catalog)
{
    catalog_ = catalog;
    listener_ = com::make<CGxSelectionEventsListener>();
    listener_->Attach(*this, catalog);
    // The handler holds a bare this and adds no reference, which would keep the object alive
    // through its own catalog; detach_listener() must therefore clear it before the object goes.
    catalog_->put_ContextMenuHandler([this](int x, int y) { show_context_menu(x, y); });
}

// May run twice, as when Shutdown() is followed by the destructor: listener_ is null by then.
// Disconnect() comes before the release because it clears the listener's pointer to this object
// even if someone else still holds the listener.
void CGxMapApplication::detach_listener()
{
    if (catalog_)
        catalog_->put_ContextMenuHandler(nullptr);
    if (listener_) {
        listener_->Disconnect();
        listener_ = nullptr;
    }
}

// Null is ignored; a view stays referenced until this object ends, since no member removes one.
void CGxMapApplication::add_view(IGxView* view)
{
    if (view)
        views_.emplace_back(view);
}

void CGxMapApplication::set_location(IGxObject* location)
{
    if (activating_)
        return;
    location_ = location;
}

void CGxMapApplication::prepare_tree_view()
{
    if (catalog_ && location_)
        catalog_->put_Location(location_.get());
}

void CGxMapApplication::show_context_menu(int x, int y)
{
    try {
        if (!catalog_ || !catalog_->Location())
            return;
        const std::vector<std::wstring> captions{
            load_string(res::str::catalog_add_to_map), load_string(res::str::catalog_delete),
            load_string(res::str::catalog_rename),     load_string(res::str::catalog_refresh),
            load_string(res::str::catalog_properties), load_string(res::str::catalog_rename_prompt)};
        const std::vector<catalog::gx_command> commands =
            catalog_library::context_commands(catalog_.get(), map_application_.get(), captions);
        if (commands.empty())
            return;
        std::vector<ui::menu_item> items;
        for (std::size_t i = 0; i < commands.size(); ++i) {
            ui::menu_item item;
            // Ids come from the command's index, not the menu position, so the blank entry after
            // the first item shifts nothing: command 2 gets 1026, and 1026 - 1024 finds it again.
            item.id = first_item_id + static_cast<int>(i);
            item.text = commands[i].caption;
            item.grayed = !commands[i].enabled;
            items.push_back(std::move(item));
            // "Add to current map" stands apart at the top.
            if (i == 0)
                items.push_back(ui::menu_item{});
        }
        const int chosen = ui::track_popup_menu(items, x, y) - first_item_id;
        // A result of 0 becomes -1024 and ends here, as does an id past the last command.
        if (chosen < 0 || chosen >= static_cast<int>(commands.size()))
            return;
        const catalog::gx_command& command = commands[static_cast<std::size_t>(chosen)];
        if (!command.enabled)
            return;
        if (command.clsid == catalog::CLSID_GxDeleteCommand &&
            message_box(format_string_1(res::str::catalog_confirm_delete_named, catalog_->Location()->FullName()),
                        MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        command.run();
    } catch (const _com_error&) {
        // The menu's failures end it quietly.
    } catch (const std::runtime_error&) {
        // Likewise.
    }
}

// map_application_ is set only in get(), so an object made otherwise raises E_POINTER here instead
// of dereferencing null.
IApplication& CGxMapApplication::app() const
{
    if (!map_application_)
        no_application();
    return *map_application_;
}

// This and the members down to SaveDocument() hand arguments and results through unchanged;
// without a map application each raises from app().
std::wstring CGxMapApplication::Name()
{
    return app().Name();
}
std::wstring CGxMapApplication::Caption()
{
    return app().Caption();
}
void CGxMapApplication::put_Caption(const std::wstring& caption)
{
    app().put_Caption(caption);
}
QWidget* CGxMapApplication::hWnd()
{
    return app().hWnd();
}
IDocumentPtr CGxMapApplication::Document()
{
    return app().Document();
}
ITemplatesPtr CGxMapApplication::Templates()
{
    return app().Templates();
}
IStatusBarPtr CGxMapApplication::StatusBar()
{
    return app().StatusBar();
}
ICommandItemPtr CGxMapApplication::CurrentTool()
{
    return app().CurrentTool();
}
void CGxMapApplication::putref_CurrentTool(ICommandItem* tool)
{
    app().putref_CurrentTool(tool);
}
IExtensionPtr CGxMapApplication::FindExtensionByCLSID(IUID* clsid)
{
    return app().FindExtensionByCLSID(clsid);
}
IExtensionPtr CGxMapApplication::FindExtensionByName(const std::wstring& name)
{
    return app().FindExtensionByName(name);
}
bool CGxMapApplication::NewDocument(bool select_template, const std::wstring& template_path)
{
    return app().NewDocument(select_template, template_path);
}
bool CGxMapApplication::OpenDocument(const std::wstring& path)
{
    return app().OpenDocument(path);
}
void CGxMapApplication::SaveAsDocument(const std::wstring& path, bool save_as_copy)
{
    app().SaveAsDocument(path, save_as_copy);
}
void CGxMapApplication::SaveDocument()
{
    app().SaveDocument();
}

void CGxMapApplication::Shutdown()
{
    // The map application shuts itself down; only the listener ends here.
    detach_listener();
}

}  // namespace velkor
