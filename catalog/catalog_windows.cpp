/*
 * Registers two dockable windows, two commands and an extension as COM classes, and implements the
 * windows and the commands. Each window builds its content in OnCreate, hands out that content's
 * widget through ChildHWND and takes it down in OnDestroy, which its destructor calls as well. The
 * commands share a base class that looks the window up by class id at each use, so a command keeps
 * no pointer to its window and the two sides meet through the CLSID alone.
 */
#include "catalog/catalog_windows.h"

#include "core/catalog_library.h"
#include "core_ui/message_box.h"
#include "core/resource_source.h"
#include "platform/framework/running_application.h"
#include "core/exception.h"
#include "core/resource_text.h"
#include "platform/com/class_registry.h"
#include "platform/com/com_error.h"
#include "res/string_ids.h"

namespace velkor {

namespace {

// Keeps what the registrations have in common in one place; the categories and the creator are
// taken by value so that they can be moved into the result.
com::ClassInfo class_info(const CLSID& clsid, const wchar_t* prog_id, const wchar_t* versioned,
                          const wchar_t* description, std::vector<CATID> categories,
                          std::function<IUnknownPtr(IUnknown*)> create)
{
    return {clsid, prog_id, versioned, description, std::move(categories), true, std::move(create)};
}

// The registrars are namespace-scope constants, so they are constructed during static
// initialization and no function here has to call them. A window's CLSID must be the one its
// command passes to the base class, or find_window looks for another class.
const com::ClassRegistrar catalog_window_class{
    class_info(CLSID_CatalogDockableWindow, L"VelkorPro.CatalogDockableWindow", L"VelkorPro.CatalogDockableWindo.1",
               L"CatalogDockableWindow Class", {CATID_DockableWindows}, com::creator<CCatalogDockableWindow>())};
const com::ClassRegistrar preview_window_class{
    class_info(CLSID_PreviewDockableWindow, L"VelkorPro.PreviewDockableWindow", L"VelkorPro.PreviewDockableWindo.1",
               L"PreviewDockableWindow Class", {CATID_DockableWindows}, com::creator<CPreviewDockableWindow>())};
const com::ClassRegistrar catalog_command_class{
    class_info(CLSID_CatalogWindowCommand, L"VelkorPro.CatalogWindowCommand", L"", L"CatalogWindowCommand Class",
               {CATID_MxCommands}, com::creator<CCatalogWindowCommand>())};
const com::ClassRegistrar preview_command_class{
    class_info(CLSID_PreviewWindowCommand, L"VelkorPro.PreviewWindowCommand", L"", L"PreviewWindowCommand Class",
               {CATID_MxCommands}, com::creator<CPreviewWindowCommand>())};
const com::ClassRegistrar extension_class{class_info(CLSID_CatalogTabExtension, L"VelkorPro.CatalogTabExtension", L"",
                                                     L"CatalogTabExtension Class", {CATID_Extensions},
                                                     com::creator<CCatalogTabExtension>())};

}  // namespace

CCatalogDockableWindow::~CCatalogDockableWindow()
{
    // Deactivates the tree even when the host releases the window without calling OnDestroy.
    OnDestroy();
}

// The view is added to the catalog application before it is activated, and prepare_tree_view runs
// after the activation has ended. tree_ is set first, so a throw from a later step leaves it set
// and the destructor still deactivates it.
void CCatalogDockableWindow::OnCreate(IApplication* hook)
{
    hook_ = hook;
    tree_ = catalog_library::new_gx_view(catalog::CLSID_GxTreeView, {});
    com::ptr<CGxMapApplication> application = CGxMapApplication::get(hook);
    if (!tree_)
        throw _com_error(E_POINTER, L"The catalog tree cannot be made.");
    application->add_view(tree_.get());
    application->begin_activation();
    try {
        tree_->Activate(application->map_application().get(), application->catalog().get());
    } catch (...) {
        // Balances begin_activation on the failing path too; without it the application would stay
        // in its activating state after an exception.
        application->end_activation();
        throw;
    }
    application->end_activation();
    application->prepare_tree_view();
}

// Throws when there is no tree, where the preview window's version returns null; a call made
// before OnCreate therefore ends in a _com_error.
QWidget* CCatalogDockableWindow::ChildHWND()
{
    if (!tree_)
        throw _com_error(E_POINTER, L"The catalog window has no tree.");
    return tree_->hWnd();
}

std::wstring CCatalogDockableWindow::Caption()
{
    return load_string(res::str::catalog_tab_name);
}

void CCatalogDockableWindow::OnDestroy()
{
    if (tree_)
        tree_->Deactivate();
}

CPreviewDockableWindow::~CPreviewDockableWindow()
{
    OnDestroy();
}

void CPreviewDockableWindow::OnCreate(IApplication* hook)
{
    if (!hook)
        throw _com_error(E_POINTER, L"No application.");
    hook_ = hook;
    // The returned pointer is dropped at once; the call is made for what it does with the hook.
    CGxMapApplication::get(hook);
    preview_ = std::make_unique<CPreviewDialog>();
    // The dialog gets no parent here; its widget is handed out later by ChildHWND.
    preview_->Create(nullptr);
}

QWidget* CPreviewDockableWindow::ChildHWND()
{
    // Null before OnCreate, after OnDestroy and while the dialog has no window.
    return preview_ && preview_->window() ? static_cast<QWidget*>(preview_->window()->native_widget()) : nullptr;
}

std::wstring CPreviewDockableWindow::Caption()
{
    return load_string(res::str::preview_window_caption);
}

// Resetting preview_ makes a second call do nothing, which matters because the destructor calls
// this again after the host has.
void CPreviewDockableWindow::OnDestroy()
{
    if (preview_ && preview_->has_window())
        preview_->DestroyWindow();
    preview_.reset();
}

void CDockableWindowCommand::OnCreate(IUnknown* hook)
{
    // A hook without this interface leaves manager_ null, and find_window then tries the
    // application object instead.
    manager_ = IDockableWindowManagerPtr(hook);
}

// Turns each failure into null, so that Checked reports false and OnClick does nothing when the
// window cannot be found. A manager obtained here is kept in manager_ for later calls.
IDockableWindowPtr CDockableWindowCommand::find_window()
{
    try {
        if (!manager_)
            manager_ = IDockableWindowManagerPtr(com::create_instance(CLSID_AppRef));
        if (!manager_)
            return nullptr;
        auto uid = com::make<com::UID>();
        // The manager is asked with a UID holding the text form of the class id.
        uid->put_Value(VARIANT(com::to_wstring(window_class_).c_str()));
        return manager_->GetDockableWindow(uid.get());
    } catch (...) {
        return nullptr;
    }
}

bool CDockableWindowCommand::Checked()
{
    IDockableWindowPtr window = find_window();
    return window && window->IsVisible();
}

std::wstring CDockableWindowCommand::Category()
{
    return load_string(res::str::catalog_command_category);
}

// Flips the state the window reports: visible calls Show(false), hidden calls Show(true). The
// handler covers errors raised by IsVisible and Show, since find_window swallows its own.
void CDockableWindowCommand::OnClick()
{
    try {
        if (IDockableWindowPtr window = find_window())
            window->Show(!window->IsVisible());
    } catch (const _com_error& error) {
        message_box(load_string(res::str::com_error_heading) + L"\n" + error.Description(), MB_ICONERROR);
    }
}

std::wstring CCatalogWindowCommand::Caption()
{
    return load_string(res::str::catalog_window_command);
}

std::string CDockableWindowCommand::Picture()
{
    // Bitmap is answered by the derived command, so the base can find the picture for either; an
    // id without a picture gives an empty string.
    const auto svg = resource_source::built_in().find_picture(static_cast<unsigned>(Bitmap()));
    return svg ? std::string(*svg) : std::string();
}

std::wstring CCatalogWindowCommand::Tooltip()
{
    return load_string(res::str::catalog_window_tip);
}

std::wstring CPreviewWindowCommand::Caption()
{
    return load_string(res::str::preview_window_command);
}

std::wstring CPreviewWindowCommand::Tooltip()
{
    return load_string(res::str::preview_window_tip);
}

}  // namespace velkor
