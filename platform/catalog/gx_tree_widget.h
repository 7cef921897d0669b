#pragma once
// The catalog tree: one folder at its root (the user's home, or the folder
// of the location it was asked to show), geodatabases and their feature
// datasets and classes, listed when first opened. Every listing runs on a
// worker the tree owns and is shown in steps, so that the window keeps
// answering. The current item is the catalog's selection, both ways.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <QTreeWidget>

#include "platform/catalog/folder_watch.h"
#include "platform/catalog/gx_catalog.h"
#include "platform/catalog/listing_workers.h"

class QTimer;

namespace catalog {

struct gx_entry;

class GxTreeWidget final : public QTreeWidget {
public:
    explicit GxTreeWidget(QWidget* parent = nullptr);
    ~GxTreeWidget() override;

    // Follows and sets the catalog's selection; null stops.
    void set_catalog(IGxCatalog* catalog);
    // Opens the tree down to the object and makes it current; an object
    // outside the tree's root folder gives the tree a new root.
    void select_full_name(const std::wstring& full_name);
    // A typed path: the tree opens at it and the catalog selects it. False
    // when nothing the catalog knows is there.
    bool open_path(const std::wstring& path);
    // The folder at the root of the tree.
    std::wstring root_name() const;
    // A listing runs on the worker or is still being shown.
    bool listing() const;
    // Opens an editor on the object's item holding its name without the
    // extension, all selected; Enter hands the typed name to `commit`, Esc
    // and leaving the editor change nothing. False when the tree does not
    // show the object.
    bool edit_label(const std::wstring& full_name, std::function<void(const std::wstring&)> commit);
    // Told the full name of every object that becomes current.
    void set_location_listener(std::function<void(const std::wstring&)> listener);
    // The folders whose changes show without Refresh: those listed and open.
    QStringList watched_folders() const;
    // How many listings the tree has started, Refresh and changes on disk
    // included.
    std::uint64_t listings_started() const { return listings_started_; }

    // Items added to the tree per step of a long listing.
    static constexpr int items_per_step = 500;
    // A listing still running after this long ends with what it found.
    static constexpr std::chrono::seconds listing_time_limit{20};
    // The window's thread waits this long for a listing before it goes on.
    static constexpr std::chrono::milliseconds quick_listing{250};

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Pending;
    class LabelDelegate;
    void set_root(const gx_entry& folder);
    QTreeWidgetItem* add_entry(QTreeWidgetItem* parent, const gx_entry& entry);
    void expand_item(QTreeWidgetItem* item);
    void list_on_worker(QTreeWidgetItem* item);
    void listing_arrived(std::uint64_t generation, std::wstring container, std::vector<gx_entry> entries, bool cut,
                         std::wstring problem);
    void show_step();
    void current_changed(QTreeWidgetItem* item);
    void reread(const std::wstring& full_name);
    QTreeWidgetItem* item_of(const std::wstring& full_name) const;
    // A listed folder changed on disk: it is listed again, keeping the
    // current item below it.
    void folder_changed(const QString& folder);
    // A folder item closed or about to lose its children: the folders below
    // it (and, with `itself`, it too) are watched no more.
    void stop_watching(QTreeWidgetItem* item, bool itself);

    IGxCatalogPtr catalog_;
    std::uint32_t selection_cookie_ = 0;
    std::uint32_t change_cookie_ = 0;
    std::uint32_t label_cookie_ = 0;
    bool selecting_ = false;
    std::shared_ptr<bool> alive_;
    std::unique_ptr<Pending> pending_;
    // An object to select once the listing on its way down has arrived.
    std::wstring pending_selection_;
    // A folder read again for a selection, once per selection.
    std::wstring reread_for_;
    // The current item a folder's new listing puts back; the catalog goes
    // back to it with the tree.
    std::wstring kept_current_;
    std::size_t awaiting_ = 0;
    // Listings asked for under an earlier root are dropped.
    std::uint64_t generation_ = 0;
    std::function<void(const std::wstring&)> location_listener_;
    LabelDelegate* label_delegate_;
    QTimer* step_timer_;
    std::uint64_t listings_started_ = 0;
    // The listed folders, so that files made or removed by others show.
    folder_watch folders_;
    // Last: its threads are stopped and joined before the rest goes.
    listing_workers workers_;
};

}  // namespace catalog
