/*
 * Implements a checkable row list on top of QTreeWidget, where each row is a top-level item.
 * Caller data is kept in column 0 under Qt::UserRole, while Qt::UserRole + 1 in the editable
 * column holds the old text during an edit. Qt reports item changes through one signal, which
 * item_changed() sorts into check reports and finished edits. Code that changes items for its own
 * purposes sets updating_ first, so that item_changed() ignores those signals.
 */
#include "platform/ui/grid_list.h"

#include <QContextMenuEvent>
#include <QHeaderView>

#include <algorithm>

#include "platform/ui/scoped_value.h"

namespace ui {
namespace {

QString qs(const std::wstring& text)
{
    return QString::fromStdWString(text);
}

}  // namespace

grid_list::grid_list(QWidget* parent, int ctrl_id) : QTreeWidget(parent)
{
    setProperty("ctrlId", ctrl_id);
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Qt starts no edit by itself; edits go through EditItem(), which saves the old text first.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformRowHeights(true);
    // A stretched last section would override the widths that AutoSizeColumns() sets.
    header()->setStretchLastSection(false);
    header()->setMinimumSectionSize(check_column_width);
    connect(this, &QTreeWidget::itemChanged, this, &grid_list::item_changed);
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int column) {
        if (column == editable_column_)
            EditItem(indexOfTopLevelItem(item));
    });
}

void grid_list::SetColumns(const std::vector<std::wstring>& headers)
{
    QStringList labels{QString()};
    for (const auto& header : headers)
        labels << qs(header);
    setColumnCount(labels.size());
    setHeaderLabels(labels);
    AutoSizeColumns();
}

int grid_list::InsertItem(int position, const std::vector<std::wstring>& texts, std::uintptr_t data, bool checked)
{
    // Keeps item_changed() quiet while the row is being filled, so a row inserted as checked is
    // not reported as a check change.
    const ui::scoped_value updating(updating_, true);
    auto* item = new QTreeWidgetItem;
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    for (std::size_t i = 0; i < texts.size(); ++i)
        item->setText(static_cast<int>(i) + 1, qs(texts[i]));
    item->setData(0, Qt::UserRole, QVariant::fromValue<qulonglong>(data));
    // Out-of-range positions are clamped: in a list of 3 rows, -1 inserts at 0 and 99 at 3.
    const int row = std::clamp(position, 0, topLevelItemCount());
    insertTopLevelItem(row, item);
    return row;
}

void grid_list::DeleteItem(int row)
{
    // Deleting an item also takes it out of the tree; for a row that does not exist this deletes
    // null, which does nothing.
    delete topLevelItem(row);
}

void grid_list::DeleteAllItems()
{
    clear();
}

std::wstring grid_list::GetItemText(int row, int column) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    return item ? item->text(column).toStdWString() : std::wstring();
}

void grid_list::SetItemData(int row, std::uintptr_t data)
{
    if (QTreeWidgetItem* item = topLevelItem(row))
        item->setData(0, Qt::UserRole, QVariant::fromValue<qulonglong>(data));
}

std::uintptr_t grid_list::GetItemData(int row) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    return item ? static_cast<std::uintptr_t>(item->data(0, Qt::UserRole).toULongLong()) : 0;
}

int grid_list::GetCheck(int row) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    return item && item->checkState(0) == Qt::Checked ? 1 : 0;
}

void grid_list::SetCheck(int row, bool checked)
{
    if (QTreeWidgetItem* item = topLevelItem(row))
        item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

std::vector<int> grid_list::GetSelectedRows() const
{
    std::vector<int> rows;
    for (QTreeWidgetItem* item : selectedItems())
        rows.push_back(indexOfTopLevelItem(item));
    // selectedItems() promises no row order.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void grid_list::AutoSizeColumns()
{
    const int columns = columnCount();
    // Also keeps the division below from dividing by zero when there is only the check column.
    if (columns < 2) {
        for (int c = 0; c < columns; ++c)
            resizeColumnToContents(c);
        return;
    }
    setColumnWidth(0, check_column_width);
    const int width = viewport()->width();
    // With 4 columns and a width of 330, share is 310 / 3 = 103 and the last column gets 103 + 1 =
    // 104. At a width of 70 share would be 16, below the minimum, so each column gets 20.
    const int share = (width - check_column_width) / (columns - 1);
    if (width < check_column_width + 1 || share < check_column_width) {
        for (int c = 1; c < columns; ++c)
            setColumnWidth(c, check_column_width);
        return;
    }
    for (int c = 1; c < columns; ++c)
        setColumnWidth(c, share);
    setColumnWidth(columns - 1, share + (width - check_column_width) % (columns - 1));
}

void grid_list::SortByCheck(bool checked_first)
{
    std::vector<QTreeWidgetItem*> rows;
    // Taken items belong to nobody but this vector until they are added back below.
    while (topLevelItemCount() > 0)
        rows.push_back(takeTopLevelItem(0));
    // Stable, so rows with equal state keep their order: A, B checked, C, D checked becomes B, D,
    // A, C with checked_first.
    std::stable_sort(rows.begin(), rows.end(), [checked_first](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        const bool a_checked = a->checkState(0) == Qt::Checked;
        const bool b_checked = b->checkState(0) == Qt::Checked;
        return checked_first ? (a_checked && !b_checked) : (!a_checked && b_checked);
    });
    const ui::scoped_value updating(updating_, true);
    for (QTreeWidgetItem* row : rows)
        addTopLevelItem(row);
}

void grid_list::EditItem(int row)
{
    QTreeWidgetItem* item = topLevelItem(row);
    if (!item || editable_column_ < 1)
        return;
    ui::scoped_value updating(updating_, true);
    // The saved text marks an edit as under way and lets item_changed() put it back after a
    // refusal.
    item->setData(editable_column_, Qt::UserRole + 1, item->text(editable_column_));
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    // Must come before the editor opens, or the typed text could be ignored by item_changed().
    updating.restore();
    editItem(item, editable_column_);
}

void grid_list::item_changed(QTreeWidgetItem* item, int column)
{
    if (updating_)
        return;
    const int row = indexOfTopLevelItem(item);
    if (column == 0) {
        if (on_check_)
            on_check_(row, item->checkState(0) == Qt::Checked ? 1 : 0);
        return;
    }
    if (column != editable_column_)
        return;
    const QVariant before = item->data(column, Qt::UserRole + 1);
    // No saved text means the change did not come from an edit begun by EditItem(), so the veto is
    // not asked.
    if (!before.isValid())
        return;
    const QString typed = item->text(column);
    // Covers the clean-up, the veto call and the restored text, none of which may be handled as
    // another edit.
    const ui::scoped_value updating(updating_, true);
    item->setData(column, Qt::UserRole + 1, QVariant());
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    if (typed != before.toString() && rename_veto_ && !rename_veto_(row, typed.toStdWString()))
        item->setText(column, before.toString());
}

void grid_list::contextMenuEvent(QContextMenuEvent* event)
{
    if (!menu_hook_)
        return;
    // itemAt() expects viewport coordinates, hence the mapping from the global position.
    QTreeWidgetItem* item = itemAt(viewport()->mapFromGlobal(event->globalPos()));
    menu_hook_(item ? indexOfTopLevelItem(item) : -1, event->globalPos());
}

void grid_list::resizeEvent(QResizeEvent* event)
{
    QTreeWidget::resizeEvent(event);
    // Shares out the new width, replacing any column widths set by hand.
    AutoSizeColumns();
}

}  // namespace ui
