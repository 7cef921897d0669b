/*
 * Shows folders and what they hold as a tree that is filled as it is opened. Opening a container
 * starts a listing on a worker; its result joins a queue, and a timer adds the entries in steps so
 * that the window keeps answering. Listings delete and rebuild children, so work that outlasts a
 * call remembers full names, not item pointers. Selection runs both ways between tree and catalog,
 * and selecting_ stops a change from echoing back. A target not listed yet waits in
 * pending_selection_ until no listing is left.
 */
#include "platform/catalog/gx_tree_widget.h"

#include <algorithm>
#include <deque>
#include <iterator>
#include <utility>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QResizeEvent>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>

#include "platform/catalog/catalog_listing.h"
#include "platform/catalog/gx_icons.h"
#include "platform/catalog/gx_object_actions.h"
#include "platform/catalog/gx_view.h"
#include "platform/catalog/listing_handover.h"
#include "platform/com/path_text.h"

namespace catalog {

namespace {

constexpr int full_name_role = Qt::UserRole;
constexpr int kind_role = Qt::UserRole + 1;
// True from the moment a listing starts, not when it ends. Setting it back to false is how other
// methods make expand_item list the container again.
constexpr int listed_role = Qt::UserRole + 2;
constexpr int placeholder_role = Qt::UserRole + 3;
// A folder the system could not watch: its listing says so.
constexpr int unwatched_role = Qt::UserRole + 4;
// A placeholder that says why a listing is not whole.
constexpr int note_role = Qt::UserRole + 5;

// Rebuilds the entry from the item's own data, so no separate map has to be kept in step. A
// placeholder has no full name stored and gives an empty one.
gx_entry entry_of(const QTreeWidgetItem* item)
{
    return {item->text(0).toStdWString(), item->data(0, full_name_role).toString().toStdWString(),
            static_cast<gx_kind>(item->data(0, kind_role).toInt())};
}

// A note wraps within the panel (LabelDelegate), so rows differ in height.
void add_placeholder(QTreeWidgetItem* item, const QString& text, bool note = false)
{
    auto* placeholder = new QTreeWidgetItem(item, QStringList{text});
    placeholder->setData(0, placeholder_role, true);
    placeholder->setData(0, note_role, note);
    // Enabled but not selectable. A click on it is still reported, which is why current_changed
    // tests placeholder_role.
    placeholder->setFlags(Qt::ItemIsEnabled);
    // With uniform heights Qt measures one row and uses its height for the rest, which would clip
    // a wrapped note. Once off, the setting stays off.
    if (QTreeWidget* tree = item->treeWidget(); note && tree)
        tree->setUniformRowHeights(false);
    // A long note is wider than the panel: its whole text on hover, wrapped,
    // and in the status bar.
    if (!text.isEmpty()) {
        // The paragraph tag makes Qt treat the tip as rich text, which wraps; escaping keeps
        // characters such as "<" in a name from being read as markup.
        placeholder->setToolTip(0, QStringLiteral("<p>") + text.toHtmlEscaped() + QStringLiteral("</p>"));
        placeholder->setStatusTip(0, text);
    }
}

}  // namespace

// Listings that have arrived but are not fully shown, in order of arrival. Only the front one is
// being added to the tree.
struct GxTreeWidget::Pending {
    struct Listing {
        std::wstring container;
        std::vector<gx_entry> entries;
        bool cut = false;
        std::wstring problem;
        // Index of the first entry not yet added. Zero also tells show_step that the container's
        // old children still have to be removed.
        std::size_t next = 0;
    };
    std::deque<Listing> listings;
};

// The in-place editor of a rename: it never writes the item; only Enter
// hands the typed text on.
class GxTreeWidget::LabelDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Has to run before editItem, which creates the editor and fills it from text_ straight away.
    void begin(QTreeWidgetItem* item, QString text, std::function<void(const std::wstring&)> commit)
    {
        item_ = item;
        text_ = std::move(text);
        commit_ = std::move(commit);
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* editor = new QLineEdit(parent);
        editor->setProperty("ctrlId", rename_editor_id);
        // Qt also commits an editor that loses the focus, so Enter leaves a mark that setModelData
        // can test. The line edit gets the key before Qt commits the data, so the mark is there in
        // time.
        QObject::connect(editor, &QLineEdit::returnPressed, editor,
                         [editor] { editor->setProperty("confirmed", true); });
        return editor;
    }
    void setEditorData(QWidget* editor, const QModelIndex&) const override
    {
        auto* line = static_cast<QLineEdit*>(editor);
        line->setText(text_);
        line->selectAll();
    }
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex&) const override
    {
        if (!editor->property("confirmed").toBool() || !commit_)
            return;
        // Cleared so that a second commit of the same editor, such as a loss of focus while it
        // closes, does not rename twice.
        editor->setProperty("confirmed", false);
        // The rename changes the tree; it runs after the editor has gone.
        QTimer::singleShot(0, editor->parent(), [commit = commit_, text = static_cast<QLineEdit*>(editor)->text()] {
            // Both values are copies, since destroyEditor clears commit_ and the line edit may be
            // gone by now. The timer is tied to the editor's parent, so the call is dropped if
            // that is destroyed first.
            commit(text.toStdWString());
        });
    }
    // A note is wrapped to the panel's width: its key words would otherwise
    // lie beyond the panel's right edge.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.data(note_role).toBool())
            option->features |= QStyleOptionViewItem::WrapText;
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        auto* tree = qobject_cast<QTreeView*>(parent());
        if (!index.data(note_role).toBool() || !tree)
            return QStyledItemDelegate::sizeHint(option, index);
        // Counts the indentation steps left of the text. An item with two ancestors in a tree with
        // a decorated root has depth 3; at 20 pixels a step in a 300 pixel viewport the note wraps
        // to 240. In a 150 pixel viewport 90 would remain, so the least width of 120 applies.
        int depth = tree->rootIsDecorated() ? 1 : 0;
        for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
            ++depth;
        constexpr int least_width = 120;
        QStyleOptionViewItem wrapped = option;
        initStyleOption(&wrapped, index);
        wrapped.rect = QRect(0, 0, std::max(least_width, tree->viewport()->width() - depth * tree->indentation()), 1);
        const QStyle* style = tree->style();
        return style->sizeFromContents(QStyle::CT_ItemViewItem, &wrapped, QSize(), tree);
    }
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override
    {
        item_ = nullptr;
        commit_ = nullptr;
        QStyledItemDelegate::destroyEditor(editor, index);
    }

private:
    // Cleared when the editor goes, from the const members Qt calls.
    mutable QTreeWidgetItem* item_ = nullptr;
    QString text_;
    mutable std::function<void(const std::wstring&)> commit_;
};

GxTreeWidget::GxTreeWidget(QWidget* parent)
    : QTreeWidget(parent), alive_(std::make_shared<bool>(true)), pending_(std::make_unique<Pending>()),
      label_delegate_(new LabelDelegate(this)), step_timer_(new QTimer(this)),
      folders_(this, [this](const QString& folder) { folder_changed(folder); })
{
    setProperty("ctrlId", tree_control_id);
    setHeaderHidden(true);
    setColumnCount(1);
    setUniformRowHeights(true);
    // Names are edited only through the Rename command.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(label_delegate_);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
    // A zero interval fires once per round of the event loop, so input and painting get their turn
    // between two steps.
    step_timer_->setInterval(0);
    connect(step_timer_, &QTimer::timeout, this, [this] { show_step(); });
    // Listings that arrived while a name was edited show after the edit.
    connect(label_delegate_, &QAbstractItemDelegate::closeEditor, this, [this] {
        // The timer fires from the event loop, once the editor has gone.
        if (!pending_->listings.empty())
            step_timer_->start();
    });
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { expand_item(item); });
    // A closed folder is not watched; opening it lists it again.
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        if (entry_of(item).kind != gx_kind::folder || !item->data(0, listed_role).toBool())
            return;
        // The children stay in the tree while it is closed; clearing listed_role makes the next
        // opening replace them. Other containers keep their listing, as only folders are watched.
        stop_watching(item, true);
        item->setData(0, listed_role, false);
    });
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { current_changed(item); });
    // A click on the item that is already current changes nothing and emits no currentItemChanged,
    // yet it should still open the item and report it.
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { current_changed(item); });

    if (const auto home = describe_path(QDir::homePath().toStdWString()))
        set_root(*home);
}

GxTreeWidget::~GxTreeWidget()
{
    *alive_ = false;
    // The catalog's callbacks capture this tree and must be withdrawn before it goes. Results
    // still queued in the event loop share ownership of alive_, so they can read it afterwards and
    // do nothing.
    set_catalog(nullptr);
    workers_.stop_all();
}

void GxTreeWidget::set_catalog(IGxCatalog* catalog)
{
    // The cookies belong to the old catalog, so they are given back before catalog_ is replaced.
    if (catalog_) {
        catalog_->UnadviseSelection(selection_cookie_);
        catalog_->UnadviseChanges(change_cookie_);
        catalog_->UnadviseLabelEditor(label_cookie_);
    }
    catalog_ = catalog;
    if (!catalog_)
        return;
    // When the tree itself sets the location, this callback comes back with selecting_ true and is
    // ignored.
    selection_cookie_ = catalog_->AdviseSelection([this](IGxObject* location) {
        if (location && !selecting_)
            select_full_name(location->FullName());
    });
    change_cookie_ = catalog_->AdviseChanges([this](const std::wstring& full_name) { reread(full_name); });
    label_cookie_ = catalog_->AdviseLabelEditor(
        [this](const std::wstring& full_name, std::function<void(const std::wstring&)> commit) {
            return edit_label(full_name, std::move(commit));
        });
    // A tree that joins shows where the catalog already is.
    if (const IGxObjectPtr location = catalog_->Location())
        select_full_name(location->FullName());
}

void GxTreeWidget::set_location_listener(std::function<void(const std::wstring&)> listener)
{
    location_listener_ = std::move(listener);
}

std::wstring GxTreeWidget::root_name() const
{
    return topLevelItemCount() > 0 ? entry_of(topLevelItem(0)).full_name : std::wstring();
}

void GxTreeWidget::set_root(const gx_entry& folder)
{
    workers_.stop_all();
    // Results of the old tree are recognised by their generation and dropped before they lower
    // awaiting_, so the count restarts at zero here. With two listings under way it would
    // otherwise end at -2.
    ++generation_;
    awaiting_ = 0;
    pending_->listings.clear();
    step_timer_->stop();
    folders_.clear();
    clear();
    add_entry(nullptr, folder);
}

QTreeWidgetItem* GxTreeWidget::add_entry(QTreeWidgetItem* parent, const gx_entry& entry)
{
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    item->setText(0, QString::fromStdWString(entry.name));
    item->setIcon(0, icon_of(entry.kind));
    item->setData(0, full_name_role, QString::fromStdWString(entry.full_name));
    item->setData(0, kind_role, static_cast<int>(entry.kind));
    // The empty child gives an unopened container its expand arrow; the first listing removes it.
    if (is_container(entry.kind))
        add_placeholder(item, QString());
    return item;
}

void GxTreeWidget::expand_item(QTreeWidgetItem* item)
{
    if (!item || item->data(0, listed_role).toBool() || !is_container(entry_of(item).kind))
        return;
    // Set before the listing starts: callers follow expand_item with setExpanded, whose signal
    // calls expand_item again, and this mark makes the second call return.
    item->setData(0, listed_role, true);
    list_on_worker(item);
}

void GxTreeWidget::list_on_worker(QTreeWidgetItem* item)
{
    // The children are about to be deleted, so the watches below go, while the folder's own may
    // stay.
    stop_watching(item, false);
    qDeleteAll(item->takeChildren());
    add_placeholder(item, tr("Listing ..."));
    // Counts listings started whose result has not arrived; listing_arrived lowers it.
    ++awaiting_;
    ++listings_started_;
    const gx_entry container = entry_of(item);
    // The watch is set before the worker reads the folder, so that a change made during the
    // reading is noticed too. A refusal is kept on the item and becomes a note once the listing is
    // shown.
    if (container.kind == gx_kind::folder)
        item->setData(0, unwatched_role, !folders_.watch(QString::fromStdWString(container.full_name)));
    const std::uint64_t generation = generation_;
    // Shared by the worker, the queued call and the wait below. The last two both try to take the
    // result, and only one may succeed, as each success lowers awaiting_.
    auto handover = std::make_shared<listing_handover>();
    // Checked on the window's thread only, where the tree goes.
    GxTreeWidget* tree = this;
    std::shared_ptr<bool> alive = alive_;
    workers_.start([tree, alive, container, generation, handover](std::stop_token stop) {
        if (!handover->fill(container, listing_time_limit, stop, disk_children()))
            return;
        // Posted to the application object because the tree may already be gone; the worker itself
        // never uses the tree pointer.
        QMetaObject::invokeMethod(
            qApp,
            [tree, alive, generation, name = container.full_name, handover] {
                std::vector<gx_entry> found;
                bool stopped = false;
                std::wstring problem;
                if (*alive && handover->take(found, stopped, problem))
                    tree->listing_arrived(generation, name, std::move(found), stopped, std::move(problem));
            },
            Qt::QueuedConnection);
    });
    // A quick listing is shown at once, without a "Listing ..." blink; a slow
    // one goes on while the window answers.
    handover->wait(quick_listing);
    std::vector<gx_entry> found;
    bool stopped = false;
    std::wstring problem;
    // Nothing to take yet: the queued call will deliver the result later.
    if (!handover->take(found, stopped, problem))
        return;
    listing_arrived(generation, container.full_name, std::move(found), stopped, std::move(problem));
    // Listings queued earlier keep their turn, so this runs only while the front one is ours. The
    // editing test is needed for the loop to end, since show_step leaves the queue untouched
    // during an edit.
    while (!pending_->listings.empty() && pending_->listings.front().container == container.full_name &&
           state() != QAbstractItemView::EditingState)
        show_step();
}

void GxTreeWidget::listing_arrived(std::uint64_t generation, std::wstring container, std::vector<gx_entry> entries,
                                   bool cut, std::wstring problem)
{
    workers_.reap();
    if (generation != generation_)
        return;
    --awaiting_;
    pending_->listings.push_back({std::move(container), std::move(entries), cut, std::move(problem), 0});
    step_timer_->start();
}

void GxTreeWidget::show_step()
{
    if (pending_->listings.empty()) {
        step_timer_->stop();
        return;
    }
    // An item being renamed keeps its editor: the listing shows once the
    // edit ends.
    if (state() == QAbstractItemView::EditingState) {
        step_timer_->stop();
        return;
    }
    Pending::Listing& listing = pending_->listings.front();
    // Looked up afresh at each step, as the item may have been deleted since the last one. A
    // listing without its item is dropped below.
    QTreeWidgetItem* item = item_of(listing.container);
    if (item && listing.next == 0) {
        stop_watching(item, false);
        qDeleteAll(item->takeChildren());
    }
    // With 250 entries and a step of 100, for example, three calls add 0 to 99, 100 to 199 and 200
    // to 249. An empty listing finishes in its first call.
    const std::size_t end = std::min(listing.entries.size(), listing.next + items_per_step);
    if (item) {
        setUpdatesEnabled(false);
        for (std::size_t i = listing.next; i < end; ++i)
            add_entry(item, listing.entries[i]);
        setUpdatesEnabled(true);
    }
    listing.next = end;
    if (!item || listing.next >= listing.entries.size()) {
        if (item && listing.cut)
            add_placeholder(
                item, tr("(Listing stopped after %1 s: Refresh lists it again)").arg(listing_time_limit.count()), true);
        if (item && !listing.problem.empty())
            add_placeholder(item, QLatin1Char('(') + QString::fromStdWString(listing.problem) + QLatin1Char(')'),
                            true);
        if (item && item->data(0, unwatched_role).toBool())
            add_placeholder(item,
                            tr("(The system watches no more folders: Refresh shows what other programs change "
                               "here)"),
                            true);
        // This ends the life of the listing reference, so it comes after its last use.
        pending_->listings.pop_front();
        // The name is taken out before the call because select_full_name may store it again when a
        // deeper folder has to be listed next.
        if (!pending_selection_.empty() && !this->listing())
            select_full_name(std::exchange(pending_selection_, std::wstring()));
    }
}

bool GxTreeWidget::listing() const
{
    return awaiting_ > 0 || !pending_->listings.empty();
}

QTreeWidgetItem* GxTreeWidget::item_of(const std::wstring& full_name) const
{
    const QString wanted = QString::fromStdWString(full_name);
    std::vector<QTreeWidgetItem*> open;
    for (int i = 0; i < topLevelItemCount(); ++i)
        open.push_back(topLevelItem(i));
    // Searching for "/data/maps/a.shp" enters "/data" and "/data/maps" but not "/data/map",
    // because the slash is part of the prefix. The root "/" is tested by itself, since a second
    // slash would match nothing.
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
    // The chain of containers from the file-system root down to the object.
    std::vector<gx_entry> chain;
    // For "/data/maps/a.shp" the chain is "/", "/data", "/data/maps" and the file. It is empty
    // when the name itself cannot be described.
    for (auto entry = describe_path(full_name); entry; entry = parent_of(*entry))
        chain.insert(chain.begin(), *entry);
    if (chain.empty())
        return;
    // The tree keeps its root when the object is below it; else the home
    // folder when it is below that, else the object's own folder.
    const std::wstring root = root_name();
    const QString home = QDir::homePath();
    auto start = std::find_if(chain.begin(), chain.end(), [&](const gx_entry& e) { return e.full_name == root; });
    if (start == chain.end()) {
        start = std::find_if(chain.begin(), chain.end(),
                             [&](const gx_entry& e) { return QString::fromStdWString(e.full_name) == home; });
        // The loop runs on to the last folder in the chain, the deepest one, so an object inside a
        // geodatabase gets a folder above it as root.
        if (start == chain.end())
            for (auto it = chain.begin(); it != chain.end(); ++it)
                if (it->kind == gx_kind::folder)
                    start = it;
        if (start == chain.end())
            return;
        set_root(*start);
    }
    QTreeWidgetItem* item = nullptr;
    for (auto step = start; step != chain.end(); ++step) {
        QTreeWidgetItem* found = item_of(step->full_name);
        if (!found) {
            // Its folder is being listed: go on when that is done.
            if (listing() || (item && !item->data(0, listed_role).toBool())) {
                expand_item(item);
                // show_step calls this method again with the name once no listing is left, and the
                // walk starts over from the root.
                pending_selection_ = full_name;
                return;
            }
            // Made since its folder was listed: read the folder again, once.
            if (item && reread_for_ != full_name) {
                // Remembering the name limits this to one extra listing; without it an object that
                // never appears would have its folder read without end.
                reread_for_ = full_name;
                item->setData(0, listed_role, false);
                expand_item(item);
                pending_selection_ = full_name;
                return;
            }
            // Still missing after a fresh listing: the deepest container found is selected
            // instead.
            break;
        }
        item = found;
        if (std::next(step) != chain.end()) {
            expand_item(item);
            item->setExpanded(true);
        }
    }
    reread_for_.clear();
    if (!item)
        return;
    // The former value is restored rather than false, because this can run inside a call that has
    // already set the flag.
    const bool was = selecting_;
    selecting_ = true;
    setCurrentItem(item);
    scrollToItem(item);
    selecting_ = was;
    if (location_listener_)
        location_listener_(entry_of(item).full_name);
    // The item a folder's new listing put back is the catalog's again, so
    // that its commands are those of the item.
    if (catalog_ && !selecting_ && std::exchange(kept_current_, std::wstring()) == entry_of(item).full_name) {
        const IGxObjectPtr location = catalog_->Location();
        // The catalog is told only when its location has moved away from the kept item.
        if (!location || location->FullName() != entry_of(item).full_name) {
            selecting_ = true;
            catalog_->put_Location(new_gx_object(entry_of(item)));
            selecting_ = was;
        }
    }
    // A container opens to show what it holds.
    if (is_container(entry_of(item).kind)) {
        expand_item(item);
        item->setExpanded(true);
    }
}

// Returns false only when the path cannot be described. True does not mean the item is selected
// yet, as its folder may still be listing.
bool GxTreeWidget::open_path(const std::wstring& path)
{
    const auto entry = describe_path(path);
    if (!entry)
        return false;
    select_full_name(entry->full_name);
    if (catalog_) {
        const bool was = selecting_;
        selecting_ = true;
        catalog_->put_Location(new_gx_object(*entry));
        selecting_ = was;
    }
    return true;
}

void GxTreeWidget::current_changed(QTreeWidgetItem* item)
{
    // The tree's own selections are skipped here; select_full_name notifies the listener itself.
    if (!item || item->data(0, placeholder_role).toBool() || selecting_)
        return;
    const gx_entry entry = entry_of(item);
    if (location_listener_)
        location_listener_(entry.full_name);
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
        // The root item stays even when its folder has gone, so the tree is not left empty.
        if (item->parent()) {
            stop_watching(item, true);
            delete item;
        }
        return;
    }
    // A container that is not listed needs nothing, as it is read when it is next opened.
    if (item->data(0, listed_role).toBool()) {
        item->setData(0, listed_role, false);
        expand_item(item);
    }
}

void GxTreeWidget::folder_changed(const QString& folder)
{
    const std::wstring name = folder.toStdWString();
    QTreeWidgetItem* item = item_of(name);
    if (!item || !item->data(0, listed_role).toBool()) {
        // A folder no longer shown (or gone) is watched no more.
        if (!item)
            folders_.unwatch_tree(folder);
        return;
    }
    // An item being renamed keeps its editor: the rename rereads it anyway.
    if (state() == QAbstractItemView::EditingState)
        return;
    // The name is copied now because reread deletes the folder's children, perhaps the current
    // item among them.
    const QTreeWidgetItem* current = currentItem();
    const std::wstring keep = current ? entry_of(current).full_name : std::wstring();
    reread(name);
    if (keep.size() > name.size() && keep.starts_with(name + L"/")) {
        // Set before the selection, which may finish only after the new listing. It tells
        // select_full_name to give the catalog this location back if it has moved meanwhile.
        kept_current_ = keep;
        select_full_name(keep);
    }
}

// With itself true the folder's own watch ends as well; with false only those below it do, for a
// folder whose children are being replaced.
void GxTreeWidget::stop_watching(QTreeWidgetItem* item, bool itself)
{
    if (entry_of(item).kind != gx_kind::folder)
        return;
    const QString folder = item->data(0, full_name_role).toString();
    if (itself)
        folders_.unwatch_tree(folder);
    else
        folders_.unwatch_below(folder);
}

QStringList GxTreeWidget::watched_folders() const
{
    return folders_.watched();
}

bool GxTreeWidget::edit_label(const std::wstring& full_name, std::function<void(const std::wstring&)> commit)
{
    QTreeWidgetItem* item = item_of(full_name);
    // On false no editor opens and commit is never called.
    if (!item || !isVisible())
        return false;
    setCurrentItem(item);
    scrollToItem(item);
    label_delegate_->begin(item, QString::fromStdWString(editable_name(entry_of(item))), std::move(commit));
    // Qt edits only items with this flag. It is set just for the call, so that names cannot be
    // edited any other way.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    editItem(item, 0);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return true;
}

void GxTreeWidget::resizeEvent(QResizeEvent* event)
{
    QTreeWidget::resizeEvent(event);
    // Notes wrap again to the new width.
    if (!uniformRowHeights())
        scheduleDelayedItemsLayout();
}

void GxTreeWidget::contextMenuEvent(QContextMenuEvent* event)
{
    QTreeWidgetItem* item = itemAt(event->pos());
    // The menu acts on the catalog's location, so the item under the pointer is made current
    // first. A click on empty space keeps the current item.
    if (item && item != currentItem())
        setCurrentItem(item);
    if (catalog_)
        catalog_->ShowContextMenu(event->globalPos().x(), event->globalPos().y());
}

}  // namespace catalog
