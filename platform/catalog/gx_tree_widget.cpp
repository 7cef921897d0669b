#include "platform/catalog/gx_tree_widget.h"

#include <deque>
#include <filesystem>
#include <thread>
#include <utility>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QHeaderView>
#include <QPointer>
#include <QTimer>

#include "platform/catalog/catalog_listing.h"
#include "platform/catalog/gx_icons.h"
#include "platform/catalog/gx_view.h"
#include "platform/com/path_text.h"

namespace catalog {

namespace {

constexpr int full_name_role = Qt::UserRole;
constexpr int kind_role = Qt::UserRole + 1;
constexpr int listed_role = Qt::UserRole + 2;
constexpr int placeholder_role = Qt::UserRole + 3;

std::size_t entry_count(const std::wstring& folder, std::size_t enough)
{
    std::error_code error;
    std::size_t count = 0;
    for (std::filesystem::directory_iterator it(com::to_path(folder), error), end; !error && it != end && count <= enough;
         it.increment(error))
        ++count;
    return count;
}

gx_entry entry_of(const QTreeWidgetItem* item)
{
    return {item->text(0).toStdWString(), item->data(0, full_name_role).toString().toStdWString(),
            static_cast<gx_kind>(item->data(0, kind_role).toInt())};
}

void add_placeholder(QTreeWidgetItem* item, const QString& text)
{
    auto* placeholder = new QTreeWidgetItem(item, QStringList{text});
    placeholder->setData(0, placeholder_role, true);
    placeholder->setFlags(Qt::ItemIsEnabled);
}

}  // namespace

struct GxTreeWidget::Pending {
    struct Listing {
        std::wstring container;
        std::vector<gx_entry> entries;
        std::size_t next = 0;
    };
    std::deque<Listing> listings;
};

GxTreeWidget::GxTreeWidget(QWidget* parent)
    : QTreeWidget(parent), alive_(std::make_shared<bool>(true)), pending_(std::make_unique<Pending>()), step_timer_(new QTimer(this))
{
    setProperty("ctrlId", tree_control_id);
    setHeaderHidden(true);
    setColumnCount(1);
    setUniformRowHeights(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
    step_timer_->setInterval(0);
    connect(step_timer_, &QTimer::timeout, this, [this] { show_step(); });
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { expand_item(item); });
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { current_changed(item); });
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { current_changed(item); });

    const std::wstring home = QDir::homePath().toStdWString();
    if (const auto entry = describe_path(home); entry && home != L"/")
        add_entry(nullptr, *entry);
    if (const auto root = describe_path(L"/"))
        add_entry(nullptr, *root);
}

GxTreeWidget::~GxTreeWidget()
{
    *alive_ = false;
    set_catalog(nullptr);
}

void GxTreeWidget::set_catalog(IGxCatalog* catalog)
{
    if (catalog_) {
        catalog_->UnadviseSelection(selection_cookie_);
        catalog_->UnadviseChanges(change_cookie_);
    }
    catalog_ = catalog;
    if (!catalog_)
        return;
    selection_cookie_ = catalog_->AdviseSelection([this](IGxObject* location) {
        if (location && !selecting_)
            select_full_name(location->FullName());
    });
    change_cookie_ = catalog_->AdviseChanges([this](const std::wstring& full_name) { reread(full_name); });
}

QTreeWidgetItem* GxTreeWidget::add_entry(QTreeWidgetItem* parent, const gx_entry& entry)
{
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    item->setText(0, QString::fromStdWString(entry.name));
    item->setIcon(0, icon_of(entry.kind));
    item->setData(0, full_name_role, QString::fromStdWString(entry.full_name));
    item->setData(0, kind_role, static_cast<int>(entry.kind));
    if (is_container(entry.kind))
        add_placeholder(item, QString());
    return item;
}

void GxTreeWidget::expand_item(QTreeWidgetItem* item)
{
    if (!item || item->data(0, listed_role).toBool())
        return;
    item->setData(0, listed_role, true);
    const gx_entry entry = entry_of(item);
    if (entry.kind == gx_kind::folder && entry_count(entry.full_name, worker_threshold) > worker_threshold)
        list_on_worker(item);
    else
        list_now(item);
}

void GxTreeWidget::list_now(QTreeWidgetItem* item)
{
    qDeleteAll(item->takeChildren());
    for (const gx_entry& child : list_children(entry_of(item)))
        add_entry(item, child);
}

void GxTreeWidget::list_on_worker(QTreeWidgetItem* item)
{
    qDeleteAll(item->takeChildren());
    add_placeholder(item, tr("Listing ..."));
    ++workers_;
    const gx_entry container = entry_of(item);
    QPointer<GxTreeWidget> tree(this);
    std::thread([tree, container] {
        std::vector<gx_entry> entries = list_children(container);
        QMetaObject::invokeMethod(
            qApp,
            [tree, container, entries = std::move(entries)]() mutable {
                if (!tree)
                    return;
                --tree->workers_;
                tree->pending_->listings.push_back({container.full_name, std::move(entries), 0});
                tree->step_timer_->start();
            },
            Qt::QueuedConnection);
    }).detach();
}

void GxTreeWidget::show_step()
{
    if (pending_->listings.empty()) {
        step_timer_->stop();
        return;
    }
    Pending::Listing& listing = pending_->listings.front();
    QTreeWidgetItem* item = item_of(listing.container);
    if (item && listing.next == 0)
        qDeleteAll(item->takeChildren());
    const std::size_t end = std::min(listing.entries.size(), listing.next + items_per_step);
    if (item) {
        setUpdatesEnabled(false);
        for (std::size_t i = listing.next; i < end; ++i)
            add_entry(item, listing.entries[i]);
        setUpdatesEnabled(true);
    }
    listing.next = end;
    if (!item || listing.next >= listing.entries.size()) {
        pending_->listings.pop_front();
        if (!pending_selection_.empty() && pending_->listings.empty() && workers_ == 0)
            select_full_name(std::exchange(pending_selection_, std::wstring()));
    }
}

bool GxTreeWidget::listing() const
{
    return workers_ > 0 || !pending_->listings.empty();
}

QTreeWidgetItem* GxTreeWidget::item_of(const std::wstring& full_name) const
{
    const QString wanted = QString::fromStdWString(full_name);
    std::vector<QTreeWidgetItem*> open;
    for (int i = 0; i < topLevelItemCount(); ++i)
        open.push_back(topLevelItem(i));
    while (!open.empty()) {
        QTreeWidgetItem* item = open.back();
        open.pop_back();
        const QString name = item->data(0, full_name_role).toString();
        if (name == wanted)
            return item;
        // Only the items on the way down are searched.
        if (name == QStringLiteral("/") || wanted.startsWith(name + QLatin1Char('/')))
            for (int i = 0; i < item->childCount(); ++i)
                open.push_back(item->child(i));
    }
    return nullptr;
}

void GxTreeWidget::select_full_name(const std::wstring& full_name)
{
    // The chain of containers from the root down to the object.
    std::vector<gx_entry> chain;
    for (auto entry = describe_path(full_name); entry; entry = parent_of(*entry))
        chain.insert(chain.begin(), *entry);
    QTreeWidgetItem* item = nullptr;
    for (const gx_entry& step : chain) {
        QTreeWidgetItem* found = item_of(step.full_name);
        if (!found && item && item->data(0, listed_role).toBool() && !listing()) {
            // Made since its folder was listed: read the folder again.
            item->setData(0, listed_role, false);
            expand_item(item);
            found = item_of(step.full_name);
        }
        if (!found) {
            // Its folder is still being listed: select it when that is done.
            if (listing()) {
                pending_selection_ = full_name;
                return;
            }
            continue;
        }
        item = found;
        if (&step != &chain.back()) {
            expand_item(item);
            item->setExpanded(true);
        }
    }
    if (!item)
        return;
    const bool was = selecting_;
    selecting_ = true;
    setCurrentItem(item);
    scrollToItem(item);
    selecting_ = was;
    // A container opens to show what it holds.
    if (is_container(entry_of(item).kind)) {
        expand_item(item);
        item->setExpanded(true);
    }
}

void GxTreeWidget::current_changed(QTreeWidgetItem* item)
{
    if (!item || item->data(0, placeholder_role).toBool() || selecting_)
        return;
    const gx_entry entry = entry_of(item);
    if (is_container(entry.kind)) {
        expand_item(item);
        item->setExpanded(true);
    }
    if (catalog_) {
        const bool was = selecting_;
        selecting_ = true;
        catalog_->put_Location(new_gx_object(entry));
        selecting_ = was;
    }
}

void GxTreeWidget::reread(const std::wstring& full_name)
{
    QTreeWidgetItem* item = item_of(full_name);
    if (!item)
        return;
    if (!describe_path(full_name)) {
        delete item;
        return;
    }
    if (item->data(0, listed_role).toBool()) {
        item->setData(0, listed_role, false);
        expand_item(item);
    }
}

void GxTreeWidget::contextMenuEvent(QContextMenuEvent* event)
{
    QTreeWidgetItem* item = itemAt(event->pos());
    if (item && item != currentItem())
        setCurrentItem(item);
    if (catalog_)
        catalog_->ShowContextMenu(event->globalPos().x(), event->globalPos().y());
}

}  // namespace catalog
