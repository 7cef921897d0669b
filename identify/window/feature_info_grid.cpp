/*
 * Shows one record as a table of captions, values and types and passes edits back to it.
 * set_feature_info binds a record owned elsewhere, refill rebuilds the rows from the record and
 * the layout of its table, and an edited cell goes through edit_finish to the record and then into
 * another refill. Which field a row stands for depends on the layout, which can hide and sort
 * fields, so rows are mapped by field_of_row and not used as field indexes. The owner must release
 * the grid before the bound record is destroyed.
 */
#include "core_ui/message_box.h"
#include "identify/window/feature_info_grid.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QUrl>

#include <algorithm>
#include <set>

#include "core/resource_text.h"
#include "identify/hyperlink_jump.h"
#include "identify/window/menu_entry.h"
#include "platform/ui/classes/shell_services.h"
#include "platform/ui/message_box_style.h"
#include "res/string_ids.h"

namespace velkor {
namespace {

constexpr int menu_copy = 1000;
constexpr int menu_copy_selected = 1001;
constexpr int menu_hide = 1002;
constexpr int menu_unhide = 1003;
constexpr int menu_sort = 1004;
constexpr int menu_select_all = 1005;
constexpr int menu_inverse = 1006;
constexpr int menu_view_hyperlink = 1007;
constexpr int menu_view_raster = 1008;
constexpr unsigned grey = 0x7F7F7F;

// What the platform's address parser needs: a scheme, then ":".
bool looks_like_url(const QString& text)
{
    // A one-letter scheme is refused, so a Windows path such as C:/data does not count as a link.
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    return url.isValid() && url.scheme().size() > 1;
}

}  // namespace

CFeatureInfoGrid::CFeatureInfoGrid(QWidget* parent) : QTableWidget(parent)
{
    setObjectName(QStringLiteral("attribute_grid"));
    verticalHeader()->hide();
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // refill sets items too; filling_ keeps those changes from being taken for edits. Only the
        // value column can be edited.
        if (!filling_ && item->column() == 1)
            edit_finish(item->row(), item->text().toStdWString());
    });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const QModelIndex index = indexAt(at);
        if (index.isValid())
            context_menu(index.row(), index.column());
    });
}

// The grid keeps the bare pointer, so the record must outlive the binding. Its fields are loaded
// on each binding, before refill reads them, which drops edits not yet saved.
void CFeatureInfoGrid::set_feature_info(FeatureInfo* record)
{
    record_ = record;
    if (record_)
        record_->load_fields();
    refill();
}

bool CFeatureInfoGrid::release_feature_info(bool skip_prompt)
{
    if (!record_)
        return true;
    if (!skip_prompt && !query_save_changes())
        return false;
    // The layout is looked up through record_, so this has to come before the record is let go.
    forget_plain_layout();
    record_ = nullptr;
    refill();
    return true;
}

bool CFeatureInfoGrid::query_save_changes()
{
    if (!record_ || !record_->modified())
        return true;
    // Yes stores the edits, No reads the stored values back; any other answer returns false, and
    // callers then stay on the record.
    switch (message_box(load_string(res::str::identify_save_question), MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES: record_->save_edits(); break;
    case IDNO: record_->load_fields(); break;
    default: return false;
    }
    refill();
    if (notify_owner)
        notify_owner();
    return true;
}

// Rebuilds the whole table from record_. It does not call notify_owner; callers that changed the
// record do that.
void CFeatureInfoGrid::refill()
{
    filling_ = true;
    clear();
    setRowCount(0);
    if (!record_) {
        setColumnCount(0);
        filling_ = false;
        return;
    }
    const auto& titles = record_->column_titles();
    setColumnCount(static_cast<int>(titles.size()));
    QStringList headings;
    for (const auto& title : titles)
        headings << QString::fromStdWString(title);
    setHorizontalHeaderLabels(headings);
    const bool record_read_only = record_->is_read_only();
    const auto& fields = record_->fields();
    const FieldLayout* layout = layout_of_record();
    setRowCount(layout->shown_count());
    // Rows follow the layout: with field 1 of three hidden and no sorting, row 1 shows field 2.
    for (int row = 0; row < layout->shown_count(); ++row) {
        const auto& value = fields[static_cast<std::size_t>(layout->field_of_row(row))];
        const bool read_only = record_read_only || value.is_read_only();
        auto* caption = new QTableWidgetItem(QString::fromStdWString(value.alias()));
        caption->setFlags(caption->flags() & ~Qt::ItemIsEditable);
        auto* shown = new QTableWidgetItem(QString::fromStdWString(value.display_text()));
        QFont font = shown->font();
        // Bold marks a value edited but not saved.
        font.setBold(value.modified);
        shown->setFont(font);
        if (read_only) {
            shown->setFlags(shown->flags() & ~Qt::ItemIsEditable);
            shown->setForeground(QColor(0x7F, 0x7F, 0x7F));
        }
        auto* type = new QTableWidgetItem(QString::fromStdWString(value.type_text()));
        type->setFlags(type->flags() & ~Qt::ItemIsEditable);
        type->setForeground(QColor(grey & 0xFF, (grey >> 8) & 0xFF, (grey >> 16) & 0xFF));
        setItem(row, 0, caption);
        setItem(row, 1, shown);
        setItem(row, 2, type);
        // The list lies over the value item, which stays beneath it for copying and for the
        // context menu.
        if (value.coded && !value.is_read_only() && !record_read_only) {
            auto* list = new QComboBox(this);
            for (const auto& [name, code] : value.domain_codes)
                list->addItem(QString::fromStdWString(name));
            list->setCurrentText(shown->text());
            // textActivated comes only from a choice by the user, so setting the current text
            // above does not count as an edit. The row captured here stays right because each
            // refill makes new lists.
            connect(list, &QComboBox::textActivated, this,
                    [this, row](const QString& name) { choose_code(row, name.toStdWString()); });
            setCellWidget(row, 1, list);
        }
    }
    fit_columns();
    filling_ = false;
}

// Shares the viewport width in proportion to the needed widths. With needs of 100, 200 and 100 and
// 200 pixels of room the columns get 50, 100 and 50.
void CFeatureInfoGrid::fit_columns()
{
    const int columns = columnCount();
    if (!record_ || columns == 0)
        return;
    std::vector<int> widths;
    int total = 0;
    for (int column = 0; column < columns; ++column) {
        // At least 1, so total cannot be 0 in the division below.
        widths.push_back(std::max({sizeHintForColumn(column), horizontalHeader()->sectionSizeHint(column), 1}));
        total += widths.back();
    }
    const int room = viewport()->width();
    int given = 0;
    for (int column = 0; column < columns; ++column) {
        // The last column takes what rounding left, so no room stays empty.
        const int width = column + 1 == columns
            ? std::max(1, room - given)
            : std::max(1, static_cast<int>(static_cast<long long>(widths[column]) * room / total));
        setColumnWidth(column, width);
        given += width;
    }
}

void CFeatureInfoGrid::resizeEvent(QResizeEvent* event)
{
    QTableWidget::resizeEvent(event);
    fit_columns();
}

// Finds the layout kept for the record's table, or makes one, and brings its sorting up to date.
// The pointer goes into layouts_, so it holds only until a layout is added or erased.
FieldLayout* CFeatureInfoGrid::layout_of_record()
{
    if (!record_)
        return nullptr;
    const ITablePtr table = record_->table();
    const std::size_t count = record_->fields().size();
    // Tables are the same when their IUnknown pointers are equal, the COM rule for identity. A
    // changed field count makes the kept layout useless, since its indexes could point at other
    // fields.
    auto found = std::ranges::find_if(layouts_, [&](const TableLayout& known) {
        return IUnknownPtr(known.table) == IUnknownPtr(table) && known.layout.field_count() == count;
    });
    if (found == layouts_.end()) {
        std::erase_if(layouts_,
                      [&](const TableLayout& known) { return IUnknownPtr(known.table) == IUnknownPtr(table); });
        layouts_.push_back({table, FieldLayout(count)});
        found = layouts_.end() - 1;
    }
    std::vector<std::wstring> aliases;
    for (const auto& value : record_->fields())
        aliases.push_back(value.alias());
    found->layout.set_sorted(sorted_, aliases);
    return &found->layout;
}

void CFeatureInfoGrid::forget_plain_layout()
{
    // A table with nothing hidden starts in field order again next time.
    if (const FieldLayout* layout = layout_of_record(); layout && !layout->has_hidden())
        std::erase_if(layouts_, [&](const TableLayout& known) { return &known.layout == layout; });
}

// Reads the layout as it stands and neither creates nor sorts one; without a layout the row number
// is the field number.
long CFeatureInfoGrid::field_of_row(int row) const
{
    if (!record_)
        return -1;
    const ITablePtr table = record_->table();
    for (const TableLayout& known : layouts_)
        if (IUnknownPtr(known.table) == IUnknownPtr(table))
            return known.layout.field_of_row(row);
    return row < static_cast<int>(record_->fields().size()) ? row : -1;
}

void CFeatureInfoGrid::edit_finish(int row, const std::wstring& text)
{
    const long field = field_of_row(row);
    if (field < 0)
        return;
    // Leaving the editor without a change must not mark the field as modified.
    if (text == record_->fields()[static_cast<std::size_t>(field)].display_text())
        return;
    record_->set_field_text(static_cast<std::size_t>(field), text);
    refill();
    if (notify_owner)
        notify_owner();
}

void CFeatureInfoGrid::choose_code(int row, const std::wstring& name)
{
    // The chosen name takes the same way as typed text, so picking the name already shown changes
    // nothing.
    edit_finish(row, name);
}

void CFeatureInfoGrid::copy_cells(bool selection_only, int row, int column)
{
    QString text;
    if (!selection_only) {
        if (const QTableWidgetItem* cell = item(row, column))
            text = cell->text();
    } else {
        // The set orders the cells by row and then column, whatever order they were selected in;
        // the separators below rely on that.
        std::set<std::pair<int, int>> cells;
        for (const QTableWidgetItem* cell : selectedItems())
            cells.insert({cell->row(), cell->column()});
        int last_row = -1;
        for (const auto& [r, c] : cells) {
            if (last_row != -1)
                text += r == last_row ? QStringLiteral("\t") : QStringLiteral("\n");
            text += item(r, c)->text();
            last_row = r;
        }
        clearSelection();
    }
    QApplication::clipboard()->setText(text);
}

// Works through the selection, which is empty afterwards.
void CFeatureInfoGrid::copy_all()
{
    selectAll();
    copy_cells(true, 0, 0);
}

void CFeatureInfoGrid::context_menu(int row, int column)
{
    if (!record_ || row < 0 || row >= rowCount())
        return;
    const QString value = item(row, 1) ? item(row, 1)->text() : QString();
    std::vector<ui::menu_item> items = {
        menu_entry(menu_copy, load_string(res::str::grid_menu_copy)),
        menu_entry(menu_copy_selected, load_string(res::str::grid_menu_copy_selected)),
        menu_entry(),
        menu_entry(menu_hide, load_string(res::str::grid_menu_hide)),
        menu_entry(menu_unhide, load_string(res::str::grid_menu_unhide), false, !layout_of_record()->has_hidden()),
        menu_entry(),
        menu_entry(menu_sort, load_string(res::str::grid_menu_sort), sorted_),
        menu_entry(),
        menu_entry(menu_select_all, load_string(res::str::grid_menu_select_all)),
        menu_entry(menu_inverse, load_string(res::str::grid_menu_inverse)),
        menu_entry(),
        menu_entry(menu_view_hyperlink, load_string(res::str::grid_menu_view_hyperlink), false, !looks_like_url(value)),
        menu_entry(menu_view_raster, load_string(res::str::grid_menu_view_raster), false, true),
    };
    const QPoint at = viewport()->mapToGlobal(visualItemRect(item(row, column)).center());
    switch (ui::track_popup_menu(items, at.x(), at.y())) {
    case menu_copy: copy_cells(false, row, column); break;
    case menu_copy_selected: copy_cells(true, row, column); break;
    case menu_hide: {
        std::set<int> rows;
        for (const QTableWidgetItem* cell : selectedItems())
            rows.insert(cell->row());
        layout_of_record()->hide_rows(rows);
        refill();
        break;
    }
    case menu_unhide:
        layout_of_record()->unhide_all();
        refill();
        break;
    case menu_sort:
        sorted_ = !sorted_;
        refill();
        break;
    case menu_select_all: selectAll(); break;
    case menu_inverse: inverse_selection(); break;
    case menu_view_hyperlink: jump_to_hyperlink(value.toStdWString()); break;
    default: break;
    }
}

// Works on whole rows: a row with a single selected cell counts as selected and ends up with none.
void CFeatureInfoGrid::inverse_selection()
{
    std::set<int> had;
    for (const QTableWidgetItem* cell : selectedItems())
        had.insert(cell->row());
    clearSelection();
    for (int row = 0; row < rowCount(); ++row)
        if (!had.contains(row))
            setRangeSelected(QTableWidgetSelectionRange(row, 0, row, columnCount() - 1), true);
}

}  // namespace velkor
