#pragma once
#include <functional>

#include "platform/carto/icontents_view.h"

namespace carto {

// The table of contents of a document without a window: it keeps what is
// selected, as the window will show it.
class ContentsView final : public com::Object<IContentsView> {
public:
    std::wstring Name() override { return L"Display"; }
    QWidget* hWnd() override { return nullptr; }
    void Activate(QWidget*, IMxDocument*) override {}
    void Deactivate() override {}
    // Shown in a window, Refresh rebuilds the window's tree.
    void Refresh(const VARIANT&) override
    {
        if (refresh_)
            refresh_();
    }
    void set_refresh_handler(std::function<void()> handler) { refresh_ = std::move(handler); }
    VARIANT SelectedItem() override;
    void put_SelectedItem(const VARIANT& item) override;
    void AddToSelectedItems(const VARIANT& item) override;
    void RemoveFromSelectedItems(const VARIANT& item) override;
    VARIANT ContextItem() override { return context_; }
    void put_ContextItem(const VARIANT& item) override { context_ = item; }
    bool ShowLines() override { return show_lines_; }
    void put_ShowLines(bool show) override { show_lines_ = show; }
    void put_ProcessEvents(bool) override {}

    // Drops the items that no longer belong to the document.
    void forget_items_not_in(const std::vector<IUnknownPtr>& present);

private:
    std::function<void()> refresh_;
    std::vector<IUnknownPtr> selected_;
    VARIANT context_ = VARIANT::make_null();
    bool show_lines_ = true;
};

}  // namespace carto
