/*
 * Fills the list with the views that could be made, keeps each one in entries_ and marks the shown
 * one with current_. A choice in the list goes through SelectView, which detaches the old view and
 * hosts the new one. RecalcLayout places the view above the list whenever the size changes. Views
 * are detached when the window is destroyed and again in the destructor, so detach must be
 * harmless on a view that is not hosted.
 */
#include "catalog/preview_dialog.h"

#include <stdexcept>

#include "core/catalog_library.h"
#include "core/resource_text.h"
#include "platform/com/com_error.h"
#include "res/string_ids.h"
#include "platform/ui/window_messages.h"

namespace {

namespace ids = res::preview_dialog;

const CLSID* const preview_views[] = {&catalog::CLSID_GxPreviewGeography, &catalog::CLSID_GxPreviewTable,
                                      &catalog::CLSID_GxPreviewDescription};

}  // namespace

CPreviewDialog::CPreviewDialog(CDialog* parent) : dialog_base(IDD, parent)
{
    // Each item's data is its index in entries_, so the handler does not rely on the item's
    // position. An index below 0 means that nothing is selected.
    on_command(ids::view_list, CBN_SELCHANGE, [this] {
        try {
            const int item = window()->current_index(ids::view_list);
            if (item >= 0)
                SelectView(entries_.at(static_cast<std::size_t>(window()->item_data(ids::view_list, item))).clsid);
        } catch (const _com_error&) {
            // A view that cannot be shown leaves the pane as it was.
        } catch (const std::runtime_error&) {
            // Likewise.
        }
    });
}

CPreviewDialog::~CPreviewDialog()
{
    // A child window would outlive us and call back; it goes first.
    if (has_window())
        DestroyWindow();
    for (PreviewEntry& entry : entries_)
        detach(entry);
}

bool CPreviewDialog::OnInitDialog()
{
    dialog_base::OnInitDialog();
    try {
        application_ = velkor::CGxMapApplication::get();
        const catalog::gx_view_texts texts{velkor::load_string(res::str::preview_not_opened_in_time),
                                           velkor::load_string(res::str::preview_moves_refused)};
        for (const CLSID* clsid : preview_views) {
            // A view class that cannot be made is left out of the list.
            IGxViewPtr view = velkor::catalog_library::new_gx_view(*clsid, texts);
            if (view)
                entries_.push_back({view->Name(), *clsid, view});
        }
        // The first view that could be made is shown at the start. With no views, current_ stays
        // -1 and the list stays empty.
        if (!entries_.empty())
            SelectView(entries_.front().clsid);
        ui::dialog_window& w = *window();
        for (std::size_t i = 0; i < entries_.size(); ++i)
            w.add_item(ids::view_list, entries_[i].name, static_cast<std::intptr_t>(i));
        w.set_current_index(ids::view_list, current_);
        RecalcLayout();
        return true;
    } catch (...) {
        return false;
    }
}

IGxViewPtr CPreviewDialog::current_view() const
{
    return current_ >= 0 ? entries_[static_cast<std::size_t>(current_)].view : nullptr;
}

// The area above the list, less a gap of 5 pixels: a client height of 400 and a list height of 25
// leave 370 for the view.
ui::pixel_rect CPreviewDialog::view_rect() const
{
    const ui::pixel_rect client = window()->client_rect();
    const int list_height = window()->item_rect(ids::view_list).height;
    return {client.left, client.top, client.width, client.height - list_height - 5};
}

void CPreviewDialog::host(PreviewEntry& entry, const ui::pixel_rect& rect)
{
    entry.view->Host(static_cast<QWidget*>(window()->native_widget()), rect);
    // A view that works with map tools follows the application's current tool.
    if (entry.view->SupportsTools())
        velkor::catalog_library::route_map_tools(entry.view->hWnd(), application_->map_application().get());
    // The handlers below swallow a failed activation, so end_activation still follows and the pair
    // stays balanced.
    application_->begin_activation();
    try {
        entry.view->Activate(application_->map_application().get(), application_->catalog().get());
    } catch (const _com_error&) {
        // A view that fails to activate stays shown.
    } catch (const std::runtime_error&) {
        // Likewise.
    }
    application_->end_activation();
}

// Undoes host in reverse order. The tool route is cleared before Unhost, while the view's window
// is still the one that was routed.
void CPreviewDialog::detach(PreviewEntry& entry)
{
    entry.view->Deactivate();
    if (entry.view->SupportsTools())
        velkor::catalog_library::route_map_tools(entry.view->hWnd(), nullptr);
    entry.view->Unhost();
}

void CPreviewDialog::SelectView(const CLSID& clsid)
{
    const ui::pixel_rect rect = view_rect();
    int found = -1;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].clsid == clsid)
            found = static_cast<int>(i);
        // Both the current view and the wanted one are detached: going from entry 0 to entry 2
        // detaches 0 and 2 and skips 1. Choosing the current view again therefore hosts it afresh.
        if (static_cast<int>(i) == current_ || entries_[i].clsid == clsid)
            detach(entries_[i]);
    }
    if (found < 0)
        return;
    current_ = found;
    host(entries_[static_cast<std::size_t>(found)], rect);
}

void CPreviewDialog::RecalcLayout()
{
    // A size message may come before there is a window to lay out.
    if (!window())
        return;
    ui::dialog_window& w = *window();
    const ui::pixel_rect client = w.client_rect();
    const int list_height = w.item_rect(ids::view_list).height;
    if (IGxViewPtr view = current_view())
        view->Move(view_rect());
    w.move_item(ids::view_list, {client.left, client.top + client.height - list_height, client.width, list_height});
}

void CPreviewDialog::OnSize(int, int)
{
    RecalcLayout();
}

void CPreviewDialog::OnDestroy()
{
    // The views' windows must not go with this window.
    for (PreviewEntry& entry : entries_)
        detach(entry);
    dialog_base::OnDestroy();
}
