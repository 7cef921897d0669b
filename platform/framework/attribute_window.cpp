/*
 * Sets the attribute model in a dock window and carries row choices between the view, the source
 * and the map. Choosing rows in the view leads to select_rows(), which has the model write the
 * selection to the source, updates the counter and has the map redraw. On a refresh the view's own
 * selection is cleared, with syncing_ set so that this is not taken for a user's choice; the
 * source's selected rows stay visible through the model's background colour.
 */
#include "platform/framework/attribute_window.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTableView>
#include <QVBoxLayout>

#include "platform/carto/itable_layer.h"
#include "platform/framework/attribute_table_model.h"

namespace framework {

namespace {

constexpr int id_table = 33200;
constexpr int id_counter = 33201;
constexpr int id_refresh = 33202;

std::wstring name_of(IUnknown* source)
{
    if (ILayerPtr layer{source})
        return layer->Name();
    if (IStandaloneTablePtr table{source})
        return table->Name();
    return {};
}

}  // namespace

AttributeWindow::AttributeWindow(IUnknown* layer_or_table, IMap* map, QWidget* parent)
    : QDockWidget(parent), map_(map), name_(name_of(layer_or_table)),
      model_(new AttributeTableModel(layer_or_table, this)), view_(new QTableView), counter_(new QLabel)
{
    // Made from the address of the first source. rebind_to() leaves it alone, so the window keeps
    // its id when it shows another object.
    uid_ = QStringLiteral("AttributeTable:%1").arg(reinterpret_cast<quintptr>(layer_or_table), 0, 16);
    setWindowTitle(tr("Attributes of %1").arg(QString::fromStdWString(name_)));
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(2, 2, 2, 2);
    view_->setModel(model_);
    // Goes through the window's refresh(), not the model's, so that the counter and the view's
    // selection are brought up to date too.
    model_->on_stale = [this] { refresh(); };
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view_->verticalHeader()->setDefaultSectionSize(20);
    // A click on a column's header sorts by it; the table's order first.
    view_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Switching sorting on sorts at once by the header's indicator, so the indicator has to be set
    // to no column first.
    view_->setSortingEnabled(true);
    view_->setProperty("ctrlId", id_table);
    layout->addWidget(view_);
    auto* bottom = new QHBoxLayout;
    auto* refresh_button = new QPushButton(tr("Refresh"));
    refresh_button->setProperty("ctrlId", id_refresh);
    counter_->setProperty("ctrlId", id_counter);
    bottom->addWidget(counter_, 1);
    bottom->addWidget(refresh_button);
    layout->addLayout(bottom);
    setWidget(body);
    connect(refresh_button, &QPushButton::clicked, this, [this] { refresh(); });
    // Must follow setModel(), which gives the view a new selection model; a connection made
    // earlier would listen to the old one.
    connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (syncing_)
            return;
        std::vector<int> rows;
        for (const QModelIndex& index : view_->selectionModel()->selectedRows())
            rows.push_back(index.row());
        select_rows(rows);
    });
    update_counter();
}

QSize AttributeWindow::fit_columns()
{
    constexpr int widest_column = 320;
    view_->resizeColumnsToContents();
    int width = view_->verticalHeader()->width() + 2 * view_->frameWidth() + 24;
    for (int column = 0; column < model_->columnCount(); ++column) {
        view_->setColumnWidth(column, std::min(view_->columnWidth(column), widest_column));
        width += view_->columnWidth(column);
    }
    // Room for at most 8 rows: 3 rows of 20 pixels add 60 to the height, 100 rows add 160.
    const int rows = std::min(model_->rowCount(), 8);
    const int height = view_->horizontalHeader()->height() + rows * view_->verticalHeader()->defaultSectionSize() + 80;
    return {width, height};
}

QString AttributeWindow::uid() const
{
    return uid_;
}

bool AttributeWindow::shows(IUnknown* layer_or_table) const
{
    return layer_or_table && model_->source().get() == layer_or_table;
}

QString AttributeWindow::counter_text() const
{
    return counter_->text();
}

void AttributeWindow::update_counter()
{
    counter_->setText(tr("(%1 out of %2 Selected)").arg(model_->selected_count()).arg(model_->rowCount()));
}

void AttributeWindow::refresh()
{
    {
        // Without the flag, clearSelection() would arrive in the handler as an empty choice and
        // clear the source's selection. The rollback restores it even when the model's refresh
        // throws.
        const QScopedValueRollback<bool> syncing(syncing_, true);
        model_->refresh();
        view_->clearSelection();
    }
    update_counter();
}

void AttributeWindow::follow_files()
{
    if (model_->files_changed())
        refresh();
}

void AttributeWindow::rebind_to(IUnknown* layer_or_table, IMap* map)
{
    map_ = map;
    name_ = name_of(layer_or_table);
    model_->rebind(layer_or_table);
    setWindowTitle(tr("Attributes of %1").arg(QString::fromStdWString(name_)));
    update_counter();
}

void AttributeWindow::select_rows(const std::vector<int>& rows)
{
    // The source is changed first, so that whoever the map notifies, and the redraw itself, find
    // the new selection. A map without one of the interfaces skips that step.
    model_->select_rows(rows);
    update_counter();
    if (ISelectionEventsPtr events{map_})
        events->SelectionChanged();
    if (IActiveViewPtr view{map_})
        view->PartialRefresh(esriViewGeoSelection, nullptr, nullptr);
}

}  // namespace framework
