/*
 * Keeps a tree widget in step with a map in both directions. Map events and the view's refresh
 * handler lead to refresh(), which rebuilds the rows from scratch through fill() and add_layer().
 * Clicks and check boxes go the other way, into the layers and the contents view, and then out
 * through the callbacks. The filling_ flag keeps the two apart: while rows are being built, the
 * widget's change and selection signals are ignored and further rebuild requests wait for the next
 * event turn.
 */
#include "platform/framework/contents_tree.h"

#include <algorithm>

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QPainter>
#include <QPixmap>
#include <QScopedValueRollback>
#include <QTimer>

#include "platform/carto/contents_view.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/carto/itable_layer.h"
#include "platform/carto/set.h"
#include "platform/carto/draw/symbol_style.h"
#include "platform/com/connection_point.h"
#include "platform/framework/desktop_ids.h"
#include "platform/framework/host_pictures.h"
#include "platform/ui/picture_icon.h"

namespace framework {

namespace {

// Holds a layer as a void pointer. The map's root row and the legend class rows do not set it, so
// layer_of() gives null for them.
constexpr int layer_role = Qt::UserRole + 1;

QIcon swatch(ISymbol* symbol)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const carto::SymbolStyle style = carto::style_of(symbol, 1.0);
    switch (style.kind) {
    case carto::SymbolStyle::Kind::fill:
        painter.setPen(style.pen.style() == Qt::NoPen ? QPen(Qt::NoPen) : QPen(style.pen.color(), 1));
        painter.setBrush(style.brush);
        painter.drawRect(QRectF(1.5, 2.5, 13, 11));
        break;
    case carto::SymbolStyle::Kind::line:
        painter.setPen(QPen(style.pen.color(), std::min(style.pen.widthF(), 3.0)));
        painter.drawLine(QPointF(1, 12), QPointF(15, 4));
        break;
    case carto::SymbolStyle::Kind::marker:
        painter.setPen(style.pen);
        // A marker without a brush of its own is filled with its pen colour, so that it does not
        // show as an empty ring.
        painter.setBrush(style.brush.style() == Qt::NoBrush ? QBrush(style.pen.color()) : style.brush);
        painter.drawEllipse(QPointF(8, 8), 4.5, 4.5);
        break;
    default: break;
    }
    return QIcon(pixmap);
}

ILayer* layer_of(const QTreeWidgetItem* item)
{
    return item ? static_cast<ILayer*>(item->data(0, layer_role).value<void*>()) : nullptr;
}

// The layers and tables a contents view's selection names.
std::vector<IUnknownPtr> selected_items(IContentsView* view)
{
    if (!view)
        return {};
    const VARIANT item = view->SelectedItem();
    // Anything but a non-null object, such as the null variant that put_selection() writes for an
    // empty choice, counts as nothing selected.
    if (item.vt() != VT_UNKNOWN || !item.punkVal())
        return {};
    std::vector<IUnknownPtr> items;
    if (ISetPtr set{item.punkVal()}) {
        set->Reset();
        while (IUnknownPtr member = set->Next())
            items.push_back(member);
    } else {
        items.push_back(item.punkVal());
    }
    return items;
}

// Writes the choice in the forms selected_items() reads back: null for none, the object itself for
// one, a set for two or more. A reader of the view therefore meets a lone layer directly, not a
// set of one.
void put_selection(IContentsView* view, const std::vector<IUnknownPtr>& items)
{
    if (items.empty()) {
        view->put_SelectedItem(VARIANT::make_null());
    } else if (items.size() == 1) {
        view->put_SelectedItem(VARIANT(items.front()));
    } else {
        auto set = com::make<carto::Set>();
        for (const auto& item : items)
            set->Add(item);
        view->put_SelectedItem(VARIANT(ISetPtr(set.get())));
    }
}

}  // namespace

// Being reference counted, the sink can outlive the tree. It therefore keeps a plain pointer that
// detach() clears, and its handlers test that pointer before they use it.
class ContentsTree::MapSink final : public com::Object<carto::ActiveViewEventsBase> {
public:
    explicit MapSink(ContentsTree& tree) : tree_(&tree) {}
    void detach() { tree_ = nullptr; }
    // Renderer changes and the like: drawn again on the next turn.
    void ContentsChanged() override
    {
        if (tree_)
            tree_->refresh_soon();
    }
    void ContentsCleared() override { changed(); }
    void ItemAdded(const VARIANT& item) override
    {
        // The callback comes before the rebuild, so what it changes on the new layer already shows
        // in the rows built afterwards.
        if (tree_ && tree_->on_layer_added && item.vt() == VT_UNKNOWN)
            if (ILayerPtr layer{item.punkVal()})
                tree_->on_layer_added(layer);
        changed();
    }
    void ItemDeleted(const VARIANT&) override { changed(); }
    void ItemReordered(const VARIANT&, long) override { changed(); }

private:
    // Layers came or went through the map: listed at once (on the next turn
    // when the tree is being filled already).
    void changed()
    {
        if (!tree_)
            return;
        // A nested rebuild would clear the rows that the outer fill() is still adding or walking.
        if (tree_->filling_)
            tree_->refresh_soon();
        else
            tree_->refresh();
    }
    ContentsTree* tree_;
};

// The search through a group goes down into nested groups and stops at the first broken member. An
// empty group and a null layer count as not broken.
bool layer_is_broken(ILayer* layer)
{
    if (!layer)
        return false;
    if (ICompositeLayerPtr group{layer}) {
        for (long i = 0; i < group->Count(); ++i)
            if (layer_is_broken(group->Layer(i)))
                return true;
        return false;
    }
    return !layer->Valid();
}

ContentsTree::ContentsTree(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    setMinimumWidth(180);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Qt sends this signal for text, icon and colour changes too, not just for the check box, so
    // the handler acts only when the box and the layer's visibility differ.
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
        if (filling_)
            return;
        ILayer* layer = layer_of(item);
        if (!layer)
            return;
        const bool visible = item->checkState(0) == Qt::Checked;
        if (layer->Visible() != visible) {
            layer->put_Visible(visible);
            if (on_visibility)
                on_visibility(layer);
        }
    });
    connect(this, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item, int) {
        if (ILayer* layer = layer_of(item); layer && on_activate)
            on_activate(layer);
    });
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
        // fill() clears and reselects rows. Without this guard the emptied tree would overwrite
        // the view's selection in the middle of a rebuild.
        if (filling_)
            return;
        selection_to_view();
        if (on_selection)
            on_selection();
    });
}

// The sink and the view's refresh handler both point back at this object, so they are cut while
// its members still exist.
ContentsTree::~ContentsTree()
{
    listen(false);
    follow_view_refresh(false);
}

// Works on whatever map_ holds at the moment, and a cookie is valid only at the connection point
// that issued it. The old map must therefore be left with listen(false) before map_ is changed.
void ContentsTree::listen(bool on)
{
    IConnectionPointContainerPtr container{map_};
    if (!container)
        return;
    if (!on) {
        if (cookie_)
            container->FindConnectionPoint(IID_IActiveViewEvents)->Unadvise(cookie_);
        if (auto* sink = dynamic_cast<MapSink*>(sink_.get()))
            sink->detach();
        cookie_ = 0;
        sink_ = nullptr;
        return;
    }
    auto sink = com::make<MapSink>(*this);
    sink_ = IUnknownPtr(static_cast<IActiveViewEvents*>(sink.get()));
    cookie_ = container->FindConnectionPoint(IID_IActiveViewEvents)->Advise(IActiveViewEventsPtr(sink));
}

// The order matters: the old map and view are released while map_ and view_ still name them, and
// the new ones are connected before the first rebuild.
void ContentsTree::set_map(IMap* map, IContentsView* view)
{
    listen(false);
    follow_view_refresh(false);
    map_ = map;
    view_ = view;
    listen(true);
    follow_view_refresh(true);
    refresh();
}

void ContentsTree::follow_view_refresh(bool on)
{
    // Only a carto::ContentsView takes a refresh handler. With another kind of view, or none, the
    // tree follows the map's events alone.
    auto* shown = dynamic_cast<carto::ContentsView*>(view_.get());
    if (!shown)
        return;
    if (!on) {
        shown->set_refresh_handler(nullptr);
        return;
    }
    shown->set_refresh_handler([this] {
        if (filling_)
            refresh_soon();
        else
            refresh();
    });
}

void ContentsTree::refresh_soon()
{
    if (refresh_pending_)
        return;
    refresh_pending_ = true;
    QTimer::singleShot(0, this, [this] {
        // Lowered before the rebuild, so that a change reported during it can queue another one.
        refresh_pending_ = false;
        refresh();
    });
}

void ContentsTree::selection_to_view()
{
    if (!view_)
        return;
    // Stand-alone tables are not listed here: a choice of them made elsewhere stays.
    std::vector<IUnknownPtr> items;
    for (const auto& item : selected_items(view_))
        if (!ILayerPtr(item))
            items.push_back(item);
    // With table T chosen in the view and layers A and B selected here, the view receives a set of
    // T, A and B. Once both are deselected it receives T alone.
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        if (ILayer* layer = layer_of(*it); layer && (*it)->isSelected())
            items.emplace_back(layer);
    put_selection(view_, items);
}

void ContentsTree::contextMenuEvent(QContextMenuEvent* event)
{
    // A menu asked for from the keyboard belongs to the current row, wherever the mouse is, and
    // opens at that row's lower left corner.
    QTreeWidgetItem* item = event->reason() == QContextMenuEvent::Mouse ? itemAt(event->pos()) : currentItem();
    ILayer* layer = layer_of(item);
    if (!layer)
        return;
    // An unselected row becomes the choice first, so the selection handler has updated the view
    // before the menu opens. A row already in a multiple selection leaves that selection whole.
    if (!item->isSelected())
        setCurrentItem(item);
    if (view_)
        view_->put_ContextItem(VARIANT(IUnknownPtr(layer)));
    if (on_context_menu) {
        const QPoint at = event->reason() == QContextMenuEvent::Mouse
            ? event->globalPos()
            : viewport()->mapToGlobal(visualItemRect(item).bottomLeft());
        on_context_menu(layer, at);
    }
}

// Calls itself for the members of a group, so rows nest as deep as the groups do. It must run with
// filling_ set, because setting texts and check states here sends itemChanged.
void ContentsTree::add_layer(QTreeWidgetItem* parent, ILayer* layer)
{
    auto* item = new QTreeWidgetItem(parent);
    const bool broken = layer_is_broken(layer);
    item->setText(0, QString::fromStdWString(layer->Name()) + (broken ? QStringLiteral("  !") : QString()));
    item->setData(0, layer_role, QVariant::fromValue(static_cast<void*>(layer)));
    shown_.emplace_back(layer);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, layer->Visible() ? Qt::Checked : Qt::Unchecked);
    if (broken) {
        item->setForeground(0, QBrush(QColor(200, 0, 0)));
        item->setToolTip(0, tr("The data source of this layer cannot be opened."));
    }
    // Comes after the broken mark: a layer that is both keeps its red text, but its tooltip
    // becomes the editing one.
    if (is_edited && is_edited(layer)) {
        item->setIcon(0, ui::picture_icon(host_picture(ids::start_editing)));
        item->setToolTip(0, tr("Being edited"));
    }
    if (ICompositeLayerPtr group{layer}) {
        for (long i = 0; i < group->Count(); ++i)
            add_layer(item, group->Layer(i));
        item->setExpanded(true);
        return;
    }
    IGeoFeatureLayerPtr feature{layer};
    // A layer that is no feature layer, or whose renderer offers no legend, ends as a single row.
    ILegendInfoPtr legend = feature ? ILegendInfoPtr(feature->Renderer()) : nullptr;
    if (!legend)
        return;
    for (long g = 0; g < legend->LegendGroupCount(); ++g) {
        ILegendGroupPtr group = legend->LegendGroup(g);
        for (long c = 0; c < group->ClassCount(); ++c) {
            ILegendClassPtr entry = group->Class(c);
            auto* child = new QTreeWidgetItem(item);
            child->setText(0, QString::fromStdWString(entry->Label()));
            child->setIcon(0, swatch(entry->Symbol()));
            // Leaving out the selectable and checkable flags keeps class rows out of the layer
            // choice.
            child->setFlags(Qt::ItemIsEnabled);
        }
    }
    item->setExpanded(true);
}

// Since fill() silences the selection signal, a choice lost in the rebuild is reported from here.
// If A and B were chosen and A has left the map, the view is given B alone and on_selection is
// called.
void ContentsTree::refresh()
{
    const std::vector<IUnknownPtr> chosen = fill();
    // Layers that left the map are chosen no more.
    if (view_) {
        std::vector<IUnknownPtr> kept;
        for (const auto& item : chosen)
            if (!ILayerPtr(item) || std::find(shown_.begin(), shown_.end(), ILayerPtr(item)) != shown_.end())
                kept.push_back(item);
        // Entries are only ever dropped, so equal sizes mean that nothing was lost and the view
        // need not be written.
        if (kept.size() != chosen.size()) {
            put_selection(view_, kept);
            if (on_selection)
                on_selection();
        }
    }
}

std::vector<IUnknownPtr> ContentsTree::fill()
{
    const QScopedValueRollback<bool> filling(filling_, true);
    std::vector<IUnknownPtr> chosen = selected_items(view_);
    // Read before clear() removes the rows it is found through, and held by an owning pointer
    // because shown_ is emptied as well.
    const ILayerPtr current = selected_layer();
    // Without a view the current layer is the only choice carried over a rebuild.
    if (!view_ && current)
        chosen.emplace_back(current);
    clear();
    shown_.clear();
    if (map_) {
        auto* root = new QTreeWidgetItem(this);
        root->setText(0, QString::fromStdWString(map_->Name()));
        root->setFlags(Qt::ItemIsEnabled);
        QFont bold = root->font(0);
        bold.setBold(true);
        root->setFont(0, bold);
        for (long i = 0; i < map_->LayerCount(); ++i)
            add_layer(root, map_->Layer(i));
        root->setExpanded(true);
    }
    QTreeWidgetItem* first = nullptr;
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        ILayer* layer = layer_of(*it);
        const bool chosen_here = layer && std::any_of(chosen.begin(), chosen.end(), [&](const IUnknownPtr& item) {
                                     return item.get() == static_cast<IUnknown*>(layer);
                                 });
        (*it)->setSelected(chosen_here);
        // The earlier current layer wins over the first chosen one: with A, B and C chosen and B
        // current, first becomes A, then B, and stays B.
        if (chosen_here && (!first || layer == current.get()))
            first = *it;
    }
    if (first)
        setCurrentItem(first, 0, QItemSelectionModel::NoUpdate);
    return chosen;
}

ILayerPtr ContentsTree::selected_layer() const
{
    QTreeWidgetItem* item = currentItem();
    // The current row can be deselected, for instance by a Ctrl+click, and then no layer is
    // reported.
    return item && item->isSelected() ? ILayerPtr(layer_of(item)) : nullptr;
}

void ContentsTree::select_layer(ILayer* layer)
{
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        if (layer_of(*it) == layer) {
            // Outside a rebuild this has the effect of a user's click: the selection handler
            // writes the view and calls on_selection.
            setCurrentItem(*it);
            return;
        }
    }
}

}  // namespace framework
