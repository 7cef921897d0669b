#pragma once
// The catalog tree: folders from the file-system root down, geodatabases
// and their feature datasets and classes, listed when first opened. A
// folder with many entries is listed on a worker thread and shown in steps,
// so that the window keeps answering. The current item is the catalog's
// selection, both ways.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <QTreeWidget>

#include "platform/catalog/gx_catalog.h"

class QTimer;

namespace catalog {

class GxTreeWidget final : public QTreeWidget {
public:
    explicit GxTreeWidget(QWidget* parent = nullptr);
    ~GxTreeWidget() override;

    // Follows and sets the catalog's selection; null stops.
    void set_catalog(IGxCatalog* catalog);
    // Opens the tree down to the object and makes it current.
    void select_full_name(const std::wstring& full_name);
    // A listing runs on the worker or is still being shown.
    bool listing() const;
    // Folders with more entries than this are listed on the worker.
    static constexpr std::size_t worker_threshold = 200;
    // Items added to the tree per step of a long listing.
    static constexpr int items_per_step = 500;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    struct Pending;
    QTreeWidgetItem* add_entry(QTreeWidgetItem* parent, const struct gx_entry& entry);
    void expand_item(QTreeWidgetItem* item);
    void list_now(QTreeWidgetItem* item);
    void list_on_worker(QTreeWidgetItem* item);
    void show_step();
    void current_changed(QTreeWidgetItem* item);
    void reread(const std::wstring& full_name);
    QTreeWidgetItem* item_of(const std::wstring& full_name) const;

    IGxCatalogPtr catalog_;
    std::uint32_t selection_cookie_ = 0;
    std::uint32_t change_cookie_ = 0;
    bool selecting_ = false;
    std::shared_ptr<bool> alive_;
    std::unique_ptr<Pending> pending_;
    // An object to select once the listing on its way down has arrived.
    std::wstring pending_selection_;
    int workers_ = 0;
    QTimer* step_timer_;
};

}  // namespace catalog
