/*
 * A table view whose cells come from stored texts and from a callback of the owner. The model
 * works out a cell anew whenever Qt asks for one of its properties; the delegate builds the
 * editors and reports a finished edit to the owner instead of storing it. The owner therefore has
 * to change its own data, and the redraw that follows reads it back. In the text functions row -1
 * stands for the headings.
 */
#include "platform/ui/attribute_grid.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>

#include <algorithm>
#include <map>

namespace ui {
namespace {

QString qs(const std::wstring& text)
{
    return QString::fromStdWString(text);
}

// Splits a label into drop-down choices, one a line. "Yes\nNo\n" gives two choices, since the
// empty piece after the last line break is dropped; an empty piece in the middle stays.
QStringList choices_of(const std::wstring& label)
{
    QStringList choices = qs(label).split('\n');
    if (!choices.isEmpty() && choices.back().isEmpty())
        choices.removeLast();
    return choices;
}

}  // namespace

// Keeps no finished cells: painting one cell runs the source several times, once for each of the
// text, colour and font, so a slow source slows the whole view.
class attribute_grid::cell_model final : public QAbstractTableModel {
public:
    int columns = 0;
    long rows = 0;
    std::map<int, QString> headings;
    std::map<std::pair<int, long>, std::wstring> texts;  // set with QuickSetText
    // May be empty; then the stored texts alone fill the grid.
    cell_source source;

    // The stored text goes in first, so the source can keep it or put its own in its place.
    grid_cell cell(int column, long row) const
    {
        grid_cell result;
        if (auto it = texts.find({column, row}); it != texts.end())
            result.text = it->second;
        if (source)
            source(column, row, result);
        return result;
    }

    // Cells have no children, so a valid parent has to give 0 here and in columnCount.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : static_cast<int>(rows); }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : columns; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole: return qs(cell(index.column(), index.row()).text);
        case Qt::ForegroundRole: {
            // Red sits in the lowest byte: 0x0000FF is pure red and 0xFF0000 pure blue. 0 means no
            // colour of its own and leaves the choice to the view.
            const std::uint32_t color = cell(index.column(), index.row()).text_color;
            return color == 0 ? QVariant() : QVariant(QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
        }
        case Qt::FontRole: {
            if (!cell(index.column(), index.row()).bold)
                return {};
            QFont font = QApplication::font();
            font.setBold(true);
            return font;
        }
        default: return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        auto it = headings.find(section);
        return it == headings.end() ? QVariant() : QVariant(it->second);
    }

    // Qt opens no editor on a cell without the editable flag, so read_only also stops a double
    // click.
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (index.isValid() && !cell(index.column(), index.row()).read_only)
            flags |= Qt::ItemIsEditable;
        return flags;
    }

    // A reset makes the view drop its selection and current cell. Texts and headings beyond the
    // new size stay stored and show again when the grid grows.
    void set_size(int new_columns, long new_rows)
    {
        beginResetModel();
        columns = new_columns;
        rows = new_rows;
        endResetModel();
    }
    void reset_all()
    {
        beginResetModel();
        endResetModel();
    }
    // Announces all cells as changed but, unlike a reset, keeps the selection and the current
    // cell.
    void refresh()
    {
        emit dataChanged(index(0, 0), index(std::max(0, static_cast<int>(rows) - 1), std::max(0, columns - 1)));
    }
};

// Edits cells with a line edit, or a drop-down list for UGCT_DROPLIST cells,
// and hands the result to the owner instead of the model.
class attribute_grid::delegate final : public QStyledItemDelegate {
public:
    // The view does not take ownership of its delegate, so the grid is made its parent and deletes
    // it.
    explicit delegate(attribute_grid& grid) : QStyledItemDelegate(&grid), grid_(grid) {}

    // A drop-down list is filled and set here, because setEditorData deals with line edits only.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        const grid_cell cell = grid_.GetCell(index.column(), index.row());
        if (cell.cell_type == UGCT_DROPLIST) {
            auto* combo = new QComboBox(parent);
            combo->addItems(choices_of(cell.label));
            combo->setCurrentText(qs(cell.text));
            return combo;
        }
        auto* edit = new QLineEdit(parent);
        edit->setFrame(false);
        return edit;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            // A key left by StartEdit takes the place of the cell's text. It is used up at once,
            // so that the next editor starts from its own cell.
            if (!grid_.pending_key_.isEmpty()) {
                edit->setText(grid_.pending_key_);
                grid_.pending_key_.clear();
            } else {
                edit->setText(index.data(Qt::EditRole).toString());
            }
        }
    }

    // Compares with the text the grid shows now, so leaving an editor without a change calls
    // nobody. The model argument is unused: the value goes to the owner's callback.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        const int column = index.column();
        const long row = index.row();
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            const std::wstring chosen = combo->currentText().toStdWString();
            if (chosen != grid_.QuickGetText(column, row) && grid_.cell_type_notify_)
                grid_.cell_type_notify_(column, row, UGCT_DROPLISTSELECT, chosen);
        } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            const std::wstring text = edit->text().toStdWString();
            if (text != grid_.QuickGetText(column, row) && grid_.edit_finish_)
                grid_.edit_finish_(column, row, text, false);
        }
        // Done even when nothing was reported; the owner may have refused or altered the value,
        // and the grid must show what it holds now.
        grid_.RedrawAll();
    }

private:
    attribute_grid& grid_;
};

attribute_grid::attribute_grid(QWidget* parent, int ctrl_id)
    : QTableView(parent), model_(std::make_unique<cell_model>())
{
    setProperty("ctrlId", ctrl_id);
    setModel(model_.get());
    setItemDelegate(new delegate(*this));
    verticalHeader()->hide();
    horizontalHeader()->setHighlightSections(false);
    // Qt itself starts editing on a double click only; typed keys come in through keyPressEvent
    // and StartEdit.
    setEditTriggers(QAbstractItemView::DoubleClicked);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
}

// Members are destroyed before the QTableView base, so the view lets go of the model while it
// still exists.
attribute_grid::~attribute_grid()
{
    setModel(nullptr);
}

// A negative count becomes 0, here and in SetNumberRows.
void attribute_grid::SetNumberCols(int columns)
{
    model_->set_size(std::max(0, columns), model_->rows);
}

void attribute_grid::SetNumberRows(long rows)
{
    model_->set_size(model_->columns, std::max(0L, rows));
}

int attribute_grid::GetNumberCols() const
{
    return model_->columns;
}

long attribute_grid::GetNumberRows() const
{
    return model_->rows;
}

// The text is stored even for a cell outside the present size. With a cell source set, the source
// has the last word on what shows.
void attribute_grid::QuickSetText(int column, long row, const std::wstring& text)
{
    if (row == -1) {
        model_->headings[column] = qs(text);
        emit model_->headerDataChanged(Qt::Horizontal, column, column);
        return;
    }
    model_->texts[{column, row}] = text;
    model_->refresh();
}

std::wstring attribute_grid::QuickGetText(int column, long row) const
{
    if (row == -1) {
        auto it = model_->headings.find(column);
        return it == model_->headings.end() ? std::wstring() : it->second.toStdWString();
    }
    // Goes through GetCell, so the result is the text on display, including what the source
    // supplies.
    return GetCell(column, row).text;
}

grid_cell attribute_grid::GetCell(int column, long row) const
{
    // Keeps the source from being asked for cells that do not exist; the caller gets a default
    // cell instead.
    if (column < 0 || row < 0 || column >= model_->columns || row >= model_->rows)
        return {};
    return model_->cell(column, row);
}

// Any cell may differ under the new source, so the model is reset, which also clears the
// selection.
void attribute_grid::SetCellSource(cell_source source)
{
    model_->source = std::move(source);
    model_->reset_all();
}

// A heading 40 pixels wide gives 56 with the margin; if the cells ask for 70, the column becomes
// 70. Columns outside the grid are skipped.
void attribute_grid::BestFit(int first_column, int last_column, bool headings_only)
{
    const QFontMetrics metrics(horizontalHeader()->font());
    for (int c = std::max(0, first_column); c <= std::min(last_column, model_->columns - 1); ++c) {
        int width = metrics.horizontalAdvance(model_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString()) + 16;
        if (!headings_only)
            width = std::max(width, sizeHintForColumn(c));
        setColumnWidth(c, width);
    }
}

// Shares the width left by the other columns in proportion to the present widths. With a viewport
// of 500, other columns taking 100 and three columns of 100 each, the room is 400: the first two
// get 133 and the last 134.
void attribute_grid::FitToWindow(int first_column, int last_column)
{
    first_column = std::max(0, first_column);
    last_column = std::min(last_column, model_->columns - 1);
    if (last_column < first_column)
        return;
    int total = 0;
    for (int c = first_column; c <= last_column; ++c)
        total += columnWidth(c);
    int others = 0;
    for (int c = 0; c < model_->columns; ++c) {
        if (c < first_column || c > last_column)
            others += columnWidth(c);
    }
    const int room = viewport()->width() - others;
    // A zero total, with all the columns hidden for instance, would divide by zero below; without
    // room the widths stay as they are.
    if (total <= 0 || room <= 0)
        return;
    int used = 0;
    for (int c = first_column; c < last_column; ++c) {
        const int width = columnWidth(c) * room / total;
        setColumnWidth(c, width);
        used += width;
    }
    // The last column takes what the integer divisions left over, so the columns fill the room
    // exactly.
    setColumnWidth(last_column, room - used);
}

void attribute_grid::GotoCell(int column, long row)
{
    setCurrentIndex(model_->index(static_cast<int>(row), column));
}

// Opens the editor on the current cell and tells whether the view is editing afterwards. A key of
// 0 keeps the cell's text; any other key replaces it in a line edit.
bool attribute_grid::StartEdit(wchar_t key)
{
    const QModelIndex index = currentIndex();
    if (!index.isValid() || GetCell(index.column(), index.row()).read_only)
        return false;
    // Must be set before edit(), which creates the editor and calls setEditorData before it
    // returns.
    pending_key_ = key ? QString(QChar(static_cast<char16_t>(key))) : QString();
    // AllEditTriggers forces the editor open although only the double click is enabled.
    edit(index, QAbstractItemView::AllEditTriggers, nullptr);
    if (auto* line = qobject_cast<QLineEdit*>(indexWidget(index)); line && key) {
        // The typed key replaces the text and typing goes on after it.
        line->setText(QString(QChar(static_cast<char16_t>(key))));
        // Text left selected would be overwritten by the second key typed, so the cursor goes to
        // the end with nothing selected.
        line->deselect();
        line->end(false);
    }
    // A drop-down list does not use the key; left standing, it would turn up in the next line
    // edit.
    pending_key_.clear();
    return state() == QAbstractItemView::EditingState;
}

void attribute_grid::SetMultiSelectMode(bool multi)
{
    setSelectionMode(multi ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

// Adds to the present selection, so call ClearSelections first for a fresh one. The far ends are
// cut to the grid, and a range that is empty after that changes nothing.
void attribute_grid::SelectRange(int first_column, long first_row, int last_column, long last_row)
{
    const int right = std::min(last_column, model_->columns - 1);
    const int bottom = static_cast<int>(std::min(last_row, model_->rows - 1));
    if (right < first_column || bottom < first_row)
        return;
    const QItemSelection range(model_->index(static_cast<int>(first_row), first_column), model_->index(bottom, right));
    selectionModel()->select(range, QItemSelectionModel::Select);
}

void attribute_grid::ClearSelections()
{
    selectionModel()->clearSelection();
}

std::vector<std::pair<int, long>> attribute_grid::selected_cells() const
{
    std::vector<std::pair<int, long>> cells;
    for (const QModelIndex& index : selectionModel()->selectedIndexes())
        cells.emplace_back(index.column(), index.row());
    // Qt promises no order for selected indexes. CopySelected needs them row by row and from left
    // to right to place its separators.
    std::sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second < b.second : a.first < b.first;
    });
    return cells;
}

// Cells "a" and "b" in one row and "c" in the next give "a\tb\nc". Cells that are not selected
// leave no gap: with columns 0 and 2 selected, one tab separates them.
std::wstring attribute_grid::CopySelected()
{
    std::wstring text;
    long current_row = -1;
    for (const auto& [column, row] : selected_cells()) {
        // -1 marks the first cell, which gets no separator before it.
        if (current_row != -1)
            text += row == current_row ? L"\t" : L"\n";
        current_row = row;
        text += QuickGetText(column, row);
    }
    // With nothing to copy, the clipboard keeps its content.
    if (!text.empty())
        QApplication::clipboard()->setText(qs(text));
    return text;
}

void attribute_grid::RedrawAll()
{
    model_->refresh();
    viewport()->update();
}

// A single printable character without Ctrl opens the editor with that character. When StartEdit
// declines, as on a read-only cell, the key goes on to the view's usual handling.
void attribute_grid::keyPressEvent(QKeyEvent* event)
{
    const QString typed = event->text();
    const bool printable = typed.size() == 1 && typed.at(0).isPrint() && !(event->modifiers() & Qt::ControlModifier);
    if (printable && state() != QAbstractItemView::EditingState && StartEdit(typed.at(0).unicode()))
        return;
    QTableView::keyPressEvent(event);
}

void attribute_grid::contextMenuEvent(QContextMenuEvent* event)
{
    if (!menu_hook_)
        return;
    // indexAt expects viewport coordinates, which leave out the heading, so the position is mapped
    // from the screen. Off the cells the hook receives -1 for both column and row.
    const QModelIndex index = indexAt(viewport()->mapFromGlobal(event->globalPos()));
    menu_hook_(index.isValid() ? index.column() : -1, index.isValid() ? index.row() : -1, event->globalPos());
}

}  // namespace ui
