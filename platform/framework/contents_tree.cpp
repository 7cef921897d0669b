#include "platform/framework/contents_tree.h"

#include <QHeaderView>
#include <QPainter>
#include <QPixmap>

#include "platform/carto/ifeature_layer.h"
#include "platform/carto/symbol_style.h"
#include "platform/ui/scoped_value.h"

namespace framework {

namespace {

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
        painter.setBrush(style.brush.style() == Qt::NoBrush ? QBrush(style.pen.color()) : style.brush);
        painter.drawEllipse(QPointF(8, 8), 4.5, 4.5);
        break;
    default:
        break;
    }
    return QIcon(pixmap);
}

}  // namespace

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
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
        if (filling_)
            return;
        auto* layer = static_cast<ILayer*>(item->data(0, layer_role).value<void*>());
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
        auto* layer = static_cast<ILayer*>(item->data(0, layer_role).value<void*>());
        if (layer && on_activate)
            on_activate(layer);
    });
}

void ContentsTree::set_map(IMap* map)
{
    map_ = map;
    refresh();
}

void ContentsTree::add_layer(QTreeWidgetItem* parent, ILayer* layer)
{
    auto* item = new QTreeWidgetItem(parent);
    const bool broken = layer_is_broken(layer);
    item->setText(0, QString::fromStdWString(layer->Name()) + (broken ? QStringLiteral("  !") : QString()));
    item->setData(0, layer_role, QVariant::fromValue(static_cast<void*>(layer)));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, layer->Visible() ? Qt::Checked : Qt::Unchecked);
    if (broken) {
        item->setForeground(0, QBrush(QColor(200, 0, 0)));
        item->setToolTip(0, tr("The data source of this layer cannot be opened."));
    }
    if (ICompositeLayerPtr group{layer}) {
        for (long i = 0; i < group->Count(); ++i)
            add_layer(item, group->Layer(i));
        item->setExpanded(true);
        return;
    }
    IGeoFeatureLayerPtr feature{layer};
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
            child->setFlags(Qt::ItemIsEnabled);
        }
    }
    item->setExpanded(true);
}

void ContentsTree::refresh()
{
    ui::scoped_value filling(filling_, true);
    const ILayerPtr chosen = selected_layer();
    clear();
    if (map_) {
        auto* root = new QTreeWidgetItem(this);
        root->setText(0, QString::fromStdWString(map_->Name()));
        QFont bold = root->font(0);
        bold.setBold(true);
        root->setFont(0, bold);
        for (long i = 0; i < map_->LayerCount(); ++i)
            add_layer(root, map_->Layer(i));
        root->setExpanded(true);
    }
    filling.restore();
    if (chosen)
        select_layer(chosen);
}

ILayerPtr ContentsTree::selected_layer() const
{
    QTreeWidgetItem* item = currentItem();
    if (!item)
        return nullptr;
    return ILayerPtr(static_cast<ILayer*>(item->data(0, layer_role).value<void*>()));
}

void ContentsTree::select_layer(ILayer* layer)
{
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        if ((*it)->data(0, layer_role).value<void*>() == static_cast<void*>(layer)) {
            setCurrentItem(*it);
            return;
        }
    }
}

}  // namespace framework
