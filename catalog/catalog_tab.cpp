/*
 * Shows a catalog tree above a preview pane, with a divider the user can drag, as one tab of the
 * host. CCatalogTab answers the host and makes the dialog on its first Activate; CCatalogTabDialog
 * then hosts the tree, the preview and the divider. The preview height is the state they share: it
 * is loaded at start, changed and saved by splitter_moved, and turned into positions by
 * RecalcLayout.
 */
#include "catalog/catalog_tab.h"

#include <algorithm>

#include <QWidget>
#include <stdexcept>

#include "catalog/catalog_settings.h"
#include "core/catalog_library.h"
#include "core/resource_text.h"
#include "platform/com/class_registry.h"
#include "platform/com/com_error.h"
#include "platform/framework/idockable_window.h"
#include "res/string_ids.h"

namespace velkor {

namespace {

// The band between the tree and the preview.
constexpr int splitter_band = 7;

// Marked noreturn, so the methods below that return a VARIANT can end with this call and need no
// return statement.
[[noreturn]] void not_here()
{
    throw _com_error(E_NOTIMPL, L"The catalog page has no layer selection.");
}

const com::ClassRegistrar catalog_tab_class{{CLSID_CatalogTab,
                                             L"VelkorPro.CatalogTab",
                                             L"",
                                             L"CatalogTab Class",
                                             {CATID_ContentsViews},
                                             true,
                                             com::creator<CCatalogTab>()}};

}  // namespace

CCatalogTabDialog::CCatalogTabDialog() : dialog_base(IDD, nullptr) {}

// The preview goes first, while the dialog it was made with still has its window.
CCatalogTabDialog::~CCatalogTabDialog()
{
    preview_.reset();
    if (has_window())
        DestroyWindow();
    if (tree_) {
        tree_->Deactivate();
        tree_->Unhost();
    }
}

// The stored height must be loaded before the first layout, and the tree is hosted before it is
// activated. A tree that fails to activate still leaves a working page; another exception, or a
// missing tree or preview, gives false.
bool CCatalogTabDialog::OnInitDialog()
{
    dialog_base::OnInitDialog();
    preview_height_ = catalog_settings::load_preview_height().value_or(preview_height_);
    try {
        com::ptr<CGxMapApplication> application = CGxMapApplication::get();
        tree_ = catalog_library::new_gx_view(catalog::CLSID_GxTreeView, {});
        if (!tree_)
            return false;
        tree_->Host(static_cast<QWidget*>(window()->native_widget()), window()->client_rect());
        application->begin_activation();
        try {
            tree_->Activate(application->map_application().get(), application->catalog().get());
        } catch (const _com_error&) {
            // A tree that cannot activate stays empty; end_activation below must still run.
        } catch (const std::runtime_error&) {
            // Likewise.
        }
        application->end_activation();
        application->add_view(tree_.get());
        application->prepare_tree_view();
        preview_ = std::make_unique<CPreviewDialog>(this);
        if (!preview_->Create(this))
            return false;
        // Made by the catalog library, so that this library needs no windows of its own.
        splitter_ = catalog_library::new_tab_divider(
            static_cast<QWidget*>(window()->native_widget()), splitter_id, splitter_band,
            [](void* page, int height) { static_cast<CCatalogTabDialog*>(page)->splitter_moved(height); }, this);
        RecalcLayout();
        preview_->window()->show_window(true);
        return true;
    } catch (...) {
        return false;
    }
}

// Places whichever parts exist so far. With a client area 600 high starting at 0 and a preview
// height of 200, the tree runs from 2 to 400, the divider starts at 400, and the preview starts at
// 407 and is 188 high, which leaves 5 pixels below it.
void CCatalogTabDialog::RecalcLayout()
{
    if (!window())
        return;
    const ui::pixel_rect client = window()->client_rect();
    const int bottom = client.top + client.height;
    // A stored height larger than the page leaves the tree empty, never negative.
    const int height = std::clamp(preview_height_, 0, std::max(client.height - 2, 0));
    if (tree_)
        tree_->Move({client.left + 2, client.top + 2, client.width - 4, bottom - height - client.top - 2});
    // A drag holds the pointer between the top limit and the page's bottom margin.
    if (splitter_)
        catalog_library::place_tab_divider(splitter_, client.left, bottom - height, client.width, splitter_top_limit,
                                           bottom);
    if (preview_ && preview_->window()) {
        const ui::pixel_rect pane{client.left + 2, bottom - height + splitter_band, client.width - 4, height - 12};
        catalog_library::host_window(static_cast<QWidget*>(preview_->window()->native_widget()), nullptr, &pane);
        preview_->RecalcLayout();
    }
}

// Saves the height as the divider reports it; limiting it to the page is left to RecalcLayout.
void CCatalogTabDialog::splitter_moved(int preview_height)
{
    preview_height_ = preview_height;
    catalog_settings::save_preview_height(preview_height_);
    RecalcLayout();
}

void CCatalogTabDialog::OnSize(int, int)
{
    RecalcLayout();
}

// The tree lives inside this window, so it is deactivated and unhosted before the base class
// carries on with the destruction.
void CCatalogTabDialog::OnDestroy()
{
    if (tree_) {
        tree_->Deactivate();
        tree_->Unhost();
    }
    dialog_base::OnDestroy();
}

CCatalogTab::CCatalogTab() = default;

CCatalogTab::~CCatalogTab()
{
    if (dialog_ && dialog_->has_window())
        dialog_->DestroyWindow();
    dialog_.reset();
}

std::wstring CCatalogTab::Name()
{
    return load_string(res::str::catalog_tab_name);
}

// Null until the first Activate has made the dialog's window.
QWidget* CCatalogTab::hWnd()
{
    return dialog_ && dialog_->window() ? static_cast<QWidget*>(dialog_->window()->native_widget()) : nullptr;
}

// The dialog is made once and kept; a later call only hosts the existing window in the parent
// given.
void CCatalogTab::Activate(QWidget* parent, IMxDocument* document)
{
    parent_ = parent;
    document_ = document;
    if (!dialog_) {
        dialog_ = std::make_unique<CCatalogTabDialog>();
        if (!dialog_->Create(nullptr))
            throw _com_error(E_FAIL, L"The catalog page could not be made.");
    }
    catalog_library::host_window(hWnd(), parent, nullptr);
}

// Hides the window but keeps the dialog, so the tree and preview are still there at the next
// Activate.
void CCatalogTab::Deactivate()
{
    if (dialog_ && dialog_->window())
        dialog_->window()->show_window(false);
}

// This and the five selection and context methods below throw E_NOTIMPL through not_here, so a
// caller must be ready for the exception.
VARIANT CCatalogTab::SelectedItem()
{
    not_here();
}
void CCatalogTab::put_SelectedItem(const VARIANT&)
{
    not_here();
}
void CCatalogTab::AddToSelectedItems(const VARIANT&)
{
    not_here();
}
void CCatalogTab::RemoveFromSelectedItems(const VARIANT&)
{
    not_here();
}
VARIANT CCatalogTab::ContextItem()
{
    not_here();
}
void CCatalogTab::put_ContextItem(const VARIANT&)
{
    not_here();
}

}  // namespace velkor
