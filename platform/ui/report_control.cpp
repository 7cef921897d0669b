/*
 * Shows a tree of records, which the control owns, as rows of a QTreeWidget. The records hold the
 * data and the rows are a view of them: Populate() discards the rows and builds new ones, each
 * with a pointer to its record in column 0, by which clicks and edits find the record. A change is
 * written to the record first and then sent through notify(). While building_ is set, changes to
 * rows count as filling and not as edits. Code that alters records directly calls UpdateRecord()
 * or Populate() to show the result.
 */
#include "platform/ui/report_control.h"

#include "platform/ui/control_registry.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/font_dialog.h"
#include "platform/ui/scoped_value.h"

#include <QComboBox>
#include <QHeaderView>

#include <algorithm>
#include <cmath>

namespace ui {
namespace {

QString qs(const std::wstring& text)
{
    return QString::fromStdWString(text);
}

constexpr int record_role = Qt::UserRole + 7;

// The first pair with the item's value wins. With values 1 and 3 on offer, an item of value 2
// shows missing_caption.
std::wstring choice_caption(const report_item& item)
{
    for (const auto& [caption, value] : item.choices) {
        if (value == item.value)
            return caption;
    }
    return item.missing_caption;
}

}  // namespace

// The returned pointer stays good while more children are added, since the vector moves the
// unique_ptrs and not the records. The child has no row until the next Populate().
report_record* report_record::add_child(std::unique_ptr<report_record> child)
{
    children.push_back(std::move(child));
    return children.back().get();
}

report_control::report_control(QWidget* parent, int ctrl_id) : QTreeWidget(parent)
{
    setProperty("ctrlId", ctrl_id);
    setColumnCount(0);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setIconSize(QSize(16, 16));
    setUniformRowHeights(true);
    setRootIsDecorated(false);
    header()->setStretchLastSection(true);
    connect(this, &QTreeWidget::itemClicked, this, &report_control::cell_clicked);
    // Qt raises itemChanged for icons, fonts and alignment as well as for edits, so the cell is
    // compared with the record and an equal value is passed over.
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* row, int column) {
        if (building_)
            return;
        report_record* record = record_of(row);
        if (!record || column >= static_cast<int>(record->items.size()))
            return;
        report_item& item = record->items[static_cast<std::size_t>(column)];
        if (item.what == report_item::kind::check) {
            const bool checked = row->checkState(column) == Qt::Checked;
            if (checked != item.checked) {
                // Stored before the notifications, so that a handler reads the new state. A check
                // box sends two, RPN_CHECKED and then RPN_VALUECHANGED.
                item.checked = checked;
                notify(RPN_CHECKED, record, column);
                notify(RPN_VALUECHANGED, record, column);
            }
        } else if (item.what == report_item::kind::text && item.editable) {
            const std::wstring text = row->text(column).toStdWString();
            if (text != item.text) {
                item.text = text;
                notify(RPN_VALUECHANGED, record, column);
            }
        }
    });
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* row) { notify(RPN_FOCUS_CHANGED, record_of(row), -1); });
    // Carries the focused record, which need not be a selected one and may be null;
    // GetSelectedRecords() gives the selection itself.
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] { notify(RPN_SELCHANGED, GetFocusedRecord(), -1); });
    // The font dialog with effects and colour, which scripted answers reach.
    font_chooser_ = [](QFont& font, std::uint32_t& color) {
        font_choice choice;
        choice.face = font.family().toStdWString();
        // pointSize() is −1 for a font sized in pixels, and the dialog then starts at 8 points.
        choice.points = font.pointSize() > 0 ? font.pointSize() : 8;
        choice.weight = font.bold() ? 700 : 400;
        choice.italic = font.italic();
        choice.underline = font.underline();
        choice.strike_out = font.strikeOut();
        choice.colour = color;
        if (!velkor_ui_choose_font(choice, font_dialog_effects))
            return false;
        font.setFamily(QString::fromStdWString(choice.face));
        font.setPointSize(choice.points);
        // Weights fold into bold or not: 500 comes back as normal, 600 as bold.
        font.setBold(choice.weight >= 600);
        font.setItalic(choice.italic);
        font.setUnderline(choice.underline);
        font.setStrikeOut(choice.strike_out);
        color = choice.colour;
        return true;
    };
}

report_control::~report_control() = default;

void report_control::AddColumn(const std::wstring& caption, int width, bool centred)
{
    const int column = columnCount();
    setColumnCount(column + 1);
    headerItem()->setText(column, qs(caption));
    setColumnWidth(column, width);
    // Kept in step with the columns, one entry for each, because build_row() looks it up by column
    // index.
    centred_columns_.push_back(centred);
}

report_record* report_control::AddRecord(std::unique_ptr<report_record> record)
{
    records_.push_back(std::move(record));
    return records_.back().get();
}

void report_control::RemoveAll()
{
    // Rows go first: they hold raw pointers to the records, and a signal raised while they are
    // cleared may still look one up. The columns stay.
    clear();
    records_.clear();
}

// Fills a new row and also refreshes an existing one. Items beyond the last column are skipped:
// five items under three columns fill three cells.
void report_control::build_row(QTreeWidgetItem* row, report_record& record)
{
    row->setData(0, record_role, QVariant::fromValue(static_cast<void*>(&record)));
    // Flags belong to the whole row in a QTreeWidget, not to a cell, so they are gathered over the
    // items and set once at the end.
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    for (std::size_t c = 0; c < record.items.size() && static_cast<int>(c) < columnCount(); ++c) {
        const int column = static_cast<int>(c);
        const report_item& item = record.items[c];
        switch (item.what) {
        case report_item::kind::text: row->setText(column, qs(item.text)); break;
        case report_item::kind::check:
            flags |= Qt::ItemIsUserCheckable;
            row->setCheckState(column, item.checked ? Qt::Checked : Qt::Unchecked);
            row->setText(column, qs(item.text));
            break;
        case report_item::kind::choice: row->setText(column, qs(choice_caption(item))); break;
        case report_item::kind::font: {
            row->setText(column, qs(font_caption(item.font)));
            row->setFont(column, item.font);
            break;
        }
        }
        if (item.editable && item.what == report_item::kind::text)
            flags |= Qt::ItemIsEditable;
        // An index outside the image list, such as −1 or 4 with four images, sets no icon.
        if (item.icon >= 0 && static_cast<std::size_t>(item.icon) < images_.size())
            row->setIcon(column, images_[static_cast<std::size_t>(item.icon)]);
        const bool centred = item.centred || (c < centred_columns_.size() && centred_columns_[c]);
        if (centred)
            row->setTextAlignment(column, Qt::AlignCenter);
    }
    row->setFlags(flags);
}

// Adds the record's row and then, by recursion, those of its children, which gives the depth-first
// order that RowOf() counts in.
void report_control::add_rows(QTreeWidgetItem* parent, report_record& record)
{
    auto* row = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    build_row(row, record);
    for (auto& child : record.children)
        add_rows(row, *child);
    row->setExpanded(record.expanded);
}

void report_control::Populate()
{
    // Set for the whole rebuild: clearing and filling the rows raises the same signals as a user's
    // edits, and none of them may reach the owner.
    const ui::scoped_value building(building_, true);
    clear();
    // Expand buttons only when some record has children; they take room in
    // the first column, which then widens by as much.
    const bool tree_rows =
        std::any_of(records_.begin(), records_.end(), [](const auto& r) { return !r->children.empty(); });
    // The width changes only when the buttons come or go, so repeated calls don't keep widening
    // it. With an indentation of 20, a column of 100 becomes 120 when children first appear and
    // 100 again once there are none. The test needs the old decoration, so it stands before
    // setRootIsDecorated().
    if (tree_rows != rootIsDecorated() && columnCount() > 0)
        setColumnWidth(0, columnWidth(0) + (tree_rows ? indentation() : -indentation()));
    setRootIsDecorated(tree_rows);
    for (auto& record : records_)
        add_rows(nullptr, *record);
    // Choice items edit through a drop-down in their cell.
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        report_record* record = record_of(*it);
        for (std::size_t c = 0; record && c < record->items.size(); ++c) {
            const report_item& item = record->items[c];
            if (item.what != report_item::kind::choice || !item.editable)
                continue;
            auto* combo = new QComboBox;
            for (const auto& [caption, value] : item.choices)
                combo->addItem(qs(caption), QVariant::fromValue<qlonglong>(value));
            combo->setPlaceholderText(qs(item.missing_caption));
            // findData() gives −1 for a value that isn't offered, and the combo then shows its
            // placeholder, the missing caption.
            combo->setCurrentIndex(combo->findData(QVariant::fromValue<qlonglong>(item.value)));
            const int column = static_cast<int>(c);
            // activated is raised by the user's choice and not by setCurrentIndex(), so setting up
            // the combo chooses nothing.
            connect(combo, &QComboBox::activated, this, [this, record, column, combo](int index) {
                ChooseValue(record, column, combo->itemData(index).toLongLong());
            });
            setItemWidget(*it, column, combo);
        }
    }
}

// Refreshes the cells of this row alone; added or removed children need Populate(). A record
// without a row is passed over.
void report_control::UpdateRecord(report_record* record)
{
    if (QTreeWidgetItem* row = row_of(record)) {
        const ui::scoped_value building(building_, true);
        build_row(row, *record);
    }
}

void report_control::SortRecords(const std::function<bool(const report_record&, const report_record&)>& less)
{
    const auto by = [&less](const std::unique_ptr<report_record>& a, const std::unique_ptr<report_record>& b) {
        return less(*a, *b);
    };
    // Stable, so records that compare equal keep their order. Just the unique_ptrs move, so
    // pointers to records stay valid.
    std::stable_sort(records_.begin(), records_.end(), by);
    std::vector<report_record*> pending;
    for (auto& record : records_)
        pending.push_back(record.get());
    // A work list in place of recursion. The order of visits doesn't matter, as each list of
    // children is sorted on its own.
    while (!pending.empty()) {
        report_record* record = pending.back();
        pending.pop_back();
        std::stable_sort(record->children.begin(), record->children.end(), by);
        for (auto& child : record->children)
            pending.push_back(child.get());
    }
    // Read before Populate(), which clears the current row. Focus is set again after the rebuild,
    // so the owner does hear of it.
    report_record* focused = GetFocusedRecord();
    Populate();
    if (focused)
        SetFocusedRecord(focused);
}

report_record* report_control::record_of(const QTreeWidgetItem* row) const
{
    // The pointer was stored as a void* made from a report_record*, so it must be cast back to
    // exactly that type, even for derived records.
    return row ? static_cast<report_record*>(row->data(0, record_role).value<void*>()) : nullptr;
}

QTreeWidgetItem* report_control::row_of(const report_record* record) const
{
    for (QTreeWidgetItemIterator it(const_cast<report_control*>(this)); *it; ++it) {
        if (record_of(*it) == record)
            return *it;
    }
    return nullptr;
}

int report_control::RowOf(const report_record* record) const
{
    // Rows under a collapsed parent count too: after a first record with two children, the second
    // top-level record has index 3, open or not. −1 means that the record has no row.
    int index = 0;
    for (QTreeWidgetItemIterator it(const_cast<report_control*>(this)); *it; ++it, ++index) {
        if (record_of(*it) == record)
            return index;
    }
    return -1;
}

report_record* report_control::GetFocusedRecord() const
{
    return record_of(currentItem());
}

void report_control::SetFocusedRecord(report_record* record)
{
    // A null record, or one without a row, leaves no row current.
    setCurrentItem(row_of(record));
}

std::vector<report_record*> report_control::GetSelectedRecords() const
{
    std::vector<report_record*> selected;
    // The records come in tree order, not in the order they were selected.
    for (QTreeWidgetItemIterator it(const_cast<report_control*>(this), QTreeWidgetItemIterator::Selected); *it; ++it)
        selected.push_back(record_of(*it));
    return selected;
}

void report_control::ClickCell(report_record* record, int column)
{
    if (!record || column < 0 || column >= static_cast<int>(record->items.size()))
        return;
    report_item& item = record->items[static_cast<std::size_t>(column)];
    if (item.what == report_item::kind::check) {
        // Changes the row and not the record: setCheckState() raises itemChanged, whose handler
        // stores the new state and notifies.
        if (QTreeWidgetItem* row = row_of(record))
            row->setCheckState(column, item.checked ? Qt::Unchecked : Qt::Checked);
    } else if (item.what == report_item::kind::font && font_chooser_) {
        // The chooser works on copies, so a cancelled choice leaves the item as it was.
        QFont font = item.font;
        std::uint32_t color = item.color;
        if (font_chooser_(font, color)) {
            item.font = font;
            item.color = color;
            UpdateRecord(record);
            notify(RPN_VALUECHANGED, record, column);
        }
    }
}

void report_control::ChooseValue(report_record* record, int column, long value)
{
    if (!record || column < 0 || column >= static_cast<int>(record->items.size()))
        return;
    report_item& item = record->items[static_cast<std::size_t>(column)];
    // Choosing the present value again sends no notification. A value outside the choices is
    // accepted and shown as missing_caption.
    if (item.what != report_item::kind::choice || item.value == value)
        return;
    item.value = value;
    UpdateRecord(record);
    notify(RPN_VALUECHANGED, record, column);
}

void report_control::cell_clicked(QTreeWidgetItem* row, int column)
{
    report_record* record = record_of(row);
    // Only font cells are passed on. Qt toggles a check box by itself, and ClickCell() would
    // toggle it back.
    if (record && column < static_cast<int>(record->items.size()) &&
        record->items[static_cast<std::size_t>(column)].what == report_item::kind::font)
        ClickCell(record, column);
}

void report_control::notify(int code, report_record* record, int column)
{
    if (building_)
        return;
    // The handler takes the place of the parent. The parent gets the code and the record, but not
    // the column.
    if (notify_)
        notify_(code, record, column);
    else
        notify_parent(*this, code, reinterpret_cast<std::intptr_t>(record));
}

void register_report_control_class()
{
    register_control_class("XTPReport", [](const control_template& control, QWidget* parent) -> QWidget* {
        return new report_control(parent, control.id);
    });
}

std::wstring report_control::font_caption(const QFont& font)
{
    // lround() rounds halves away from zero, so 10.5 gives "11pt". An italic, bold Arial of 9.75
    // points reads "Arial,10pt,Italic,Bold".
    std::wstring caption =
        font.family().toStdWString() + L"," + std::to_wstring(static_cast<int>(std::lround(font.pointSizeF()))) + L"pt";
    if (font.italic())
        caption += L",Italic";
    // Any weight above normal counts as bold here, QFont::Medium included.
    if (font.weight() > QFont::Normal)
        caption += L",Bold";
    return caption;
}

}  // namespace ui
