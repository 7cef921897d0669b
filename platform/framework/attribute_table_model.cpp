/*
 * Shows a table's rows to a Qt view while holding only the row ids, with cell texts read in blocks
 * as they are painted. refresh() reads the ids, puts them in the sort order and then reads the
 * selection. The position of an id in oids_ is the view's row number, so the cached blocks are
 * dropped whenever that order may change. Because the table can change underneath, refresh() and
 * block() compare its files and field names with those last read; block() then leaves cells blank
 * and queues a refresh instead of reading through outdated columns.
 */
#include "platform/framework/attribute_table_model.h"

#include <algorithm>

#include <QBrush>
#include <QColor>
#include <QTimer>

#include "platform/carto/ifeature_layer.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/field.h"
#include "platform/geodatabase/query_filter.h"
#include "platform/geodatabase/row.h"
#include "platform/geodatabase/selection_set.h"
#include "platform/geodatabase/table.h"
#include "platform/geodatabase/table_files.h"

namespace framework {

namespace {

// The names of the table's fields, in order; none without a table.
std::vector<std::wstring> field_names(const ITablePtr& table)
{
    std::vector<std::wstring> names;
    if (!table)
        return names;
    IFieldsPtr fields = table->Fields();
    for (long i = 0; i < fields->FieldCount(); ++i)
        names.push_back(fields->Field(i)->Name());
    return names;
}

// Rows read together on a cache miss; also the spacing of the keys in blocks_.
constexpr int block_rows = 100;

// A source that offers neither selection interface gives null. read_selection() then leaves no row
// selected and select_rows() does nothing.
ISelectionSetPtr selection_of(IUnknown* source)
{
    if (IFeatureSelectionPtr features{source})
        return features->SelectionSet();
    if (ITableSelectionPtr rows{source})
        return rows->SelectionSet();
    return nullptr;
}

ITablePtr shown_table(IUnknown* source)
{
    if (IDisplayTablePtr display{source})
        return display->DisplayTable();
    if (IStandaloneTablePtr standalone{source})
        return standalone->Table();
    return nullptr;
}

// A source with a display table is searched through it, so that the layer's own restrictions on
// rows apply; the plain table is the fallback.
ICursorPtr search(IUnknown* source, ITable* table, IQueryFilter* filter)
{
    if (IDisplayTablePtr display{source})
        return display->SearchDisplayTable(filter, false);
    return table->Search(filter, false);
}

QString text_of(const VARIANT& value)
{
    VARIANT text;
    if (FAILED(VariantChangeType(text, value, 0, VT_BSTR)))
        return {};
    return QString::fromStdWString(std::wstring(text.bstrVal()));
}

// Empty values first, numbers by value, texts by their characters.
bool value_less(const VARIANT& a, const VARIANT& b)
{
    const bool a_empty = a.vt() == VT_EMPTY || a.vt() == VT_NULL;
    const bool b_empty = b.vt() == VT_EMPTY || b.vt() == VT_NULL;
    // Two empty values are equal, neither less than the other, as a sort's comparison must have
    // it.
    if (a_empty || b_empty)
        return a_empty && !b_empty;
    // Numbers are compared as doubles, so 9 comes before 10, which as texts would be the other way
    // round. If either side is text, or a conversion fails, both are compared as texts.
    if (a.vt() != VT_BSTR && b.vt() != VT_BSTR) {
        VARIANT x, y;
        if (SUCCEEDED(VariantChangeType(x, a, 0, VT_R8)) && SUCCEEDED(VariantChangeType(y, b, 0, VT_R8)))
            return x.dblVal() < y.dblVal();
    }
    return text_of(a) < text_of(b);
}

}  // namespace

AttributeTableModel::AttributeTableModel(IUnknown* layer_or_table, QObject* parent) : QAbstractTableModel(parent)
{
    rebind(layer_or_table);
}

void AttributeTableModel::rebind(IUnknown* layer_or_table)
{
    beginResetModel();
    source_ = layer_or_table;
    read_fields();
    // The reset ends here because refresh() opens one of its own, and resets must not be nested.
    endResetModel();
    refresh();
}

void AttributeTableModel::read_fields()
{
    table_ = shown_table(source_);
    columns_.clear();
    // All names are kept, those of hidden fields too, so that adding or deleting any field is
    // noticed later.
    field_names_ = field_names(table_);
    if (!table_)
        return;
    IFieldsPtr fields = table_->Fields();
    // Null when the source keeps no field settings; each field is then shown under its own name.
    ITableFieldsPtr infos{source_};
    for (long i = 0; i < fields->FieldCount(); ++i) {
        IFieldPtr field = fields->Field(i);
        QString title = QString::fromStdWString(field->Name());
        if (infos) {
            const long at = infos->FindField(field->Name());
            if (at >= 0) {
                IFieldInfoPtr info = infos->FieldInfo(at);
                if (!info->Visible())
                    continue;
                if (!info->Alias().empty())
                    title = QString::fromStdWString(info->Alias());
            }
        }
        // The field's index in the table is stored because hidden fields shift the columns: with
        // field 0 hidden, column 0 shows field 1.
        columns_.push_back({i, title, field->Type() == esriFieldTypeGeometry});
    }
}

void AttributeTableModel::refresh()
{
    beginResetModel();
    // The layer moved onto other files (a tool swapped in a changed copy,
    // another program wrote them anew), or a tool added or deleted fields of
    // its table in place: the fields are read again, and nothing holds the
    // old table.
    if (IUnknownPtr(shown_table(source_)) != IUnknownPtr(table_) || files_changed() ||
        field_names(table_) != field_names_)
        read_fields();
    oids_.clear();
    blocks_.clear();
    // Noted before the search, so that a change during the search still shows up in
    // files_changed() afterwards.
    files_read_ = gdb::table_files_read(table_);
    // Rows are known by their ids alone, so a table without an id field shows no rows. The filter
    // names just that field to keep the pass over a big table light.
    if (table_ && table_->HasOID()) {
        IQueryFilterPtr filter = gdb::new_query_filter();
        filter->put_SubFields(table_->OIDFieldName());
        ICursorPtr cursor = search(source_, table_, filter);
        while (IRowPtr row = cursor->NextRow())
            oids_.push_back(row->OID());
    }
    // The sort column outlives the refresh, so the new ids are put in the same order again.
    order_rows();
    read_selection();
    endResetModel();
}

bool AttributeTableModel::files_changed() const
{
    return table_ && gdb::table_files_read(table_) != files_read_;
}

void AttributeTableModel::sort(int column, Qt::SortOrder order)
{
    beginResetModel();
    sort_column_ = column;
    sort_order_ = order;
    blocks_.clear();
    if (column < 0) {
        // The table's own order is the order of a new search.
        endResetModel();
        // Sorting has rearranged oids_ and no copy of the first order is kept, so the ids are read
        // anew.
        refresh();
        return;
    }
    // This sorts the ids as they stand, not in the table's order. With the stable sort, sorting by
    // name and then by type leaves the names in order within each type.
    order_rows();
    endResetModel();
}

void AttributeTableModel::order_rows()
{
    // The column can be out of range after fields were deleted; the rows then keep the order of
    // the search.
    if (sort_column_ < 0 || sort_column_ >= columnCount() || !table_ || !table_->HasOID())
        return;
    const Column& column = columns_[static_cast<std::size_t>(sort_column_)];
    if (column.geometry)
        return;
    // One pass over the column's values, then the row ids in their order.
    const std::wstring field = table_->Fields()->Field(column.field)->Name();
    IQueryFilterPtr filter = gdb::new_query_filter();
    filter->put_SubFields(table_->OIDFieldName() + L"," + field);
    ICursorPtr cursor = search(source_, table_, filter);
    // The position is looked up in the cursor's own fields, as the search was limited to two of
    // them and the table's index need not fit.
    const long at = cursor->Fields()->FindField(field);
    std::map<long long, VARIANT> values;
    while (IRowPtr row = cursor->NextRow())
        values.emplace(row->OID(), at >= 0 ? row->Value(at) : VARIANT());
    const bool descending = sort_order_ == Qt::DescendingOrder;
    std::stable_sort(oids_.begin(), oids_.end(), [&](long long a, long long b) {
        // An id that the second search did not return gets a default VARIANT here, so the
        // comparison still has a value to work with.
        const VARIANT& x = values[a];
        const VARIANT& y = values[b];
        // Descending swaps the arguments instead of negating the result: a negated test would call
        // equal values less than each other, which std::stable_sort does not allow. Empty values
        // therefore come last in descending order.
        return descending ? value_less(y, x) : value_less(x, y);
    });
}

void AttributeTableModel::read_selection()
{
    selected_.clear();
    if (ISelectionSetPtr set = selection_of(source_)) {
        IEnumIDsPtr ids = set->IDs();
        ids->Reset();
        // The enumeration ends with the id -1.
        for (long long id = ids->Next(); id != -1; id = ids->Next())
            selected_.insert(id);
    }
}

int AttributeTableModel::row_of(long long oid) const
{
    for (std::size_t i = 0; i < oids_.size(); ++i)
        if (oids_[i] == oid)
            return static_cast<int>(i);
    return -1;
}

bool AttributeTableModel::is_selected(int row) const
{
    return row >= 0 && row < rowCount() && selected_.count(oids_[static_cast<std::size_t>(row)]) > 0;
}

// Replaces the selection: the ids last read from the set are removed and those of the rows added.
// Rows out of range are skipped, and an empty list clears what was selected.
void AttributeTableModel::select_rows(const std::vector<int>& rows)
{
    ISelectionSetPtr set = selection_of(source_);
    if (!set)
        return;
    std::vector<long long> ids;
    for (int row : rows)
        if (row >= 0 && row < rowCount())
            ids.push_back(oids_[static_cast<std::size_t>(row)]);
    std::vector<long long> old(selected_.begin(), selected_.end());
    set->RemoveList(old);
    set->AddList(ids);
    if (IFeatureSelectionPtr features{source_})
        features->SelectionChanged();
    else if (ITableSelectionPtr table_rows{source_})
        table_rows->SelectionChanged();
    // Read back from the set instead of copied from ids, so the colours and the count show what
    // the source really holds.
    read_selection();
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

int AttributeTableModel::rowCount(const QModelIndex& parent) const
{
    // Qt asks for the children of a cell through the same method; a table has none, so a valid
    // parent gives 0.
    return parent.isValid() ? 0 : static_cast<int>(oids_.size());
}

int AttributeTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

std::vector<QString> AttributeTableModel::row_texts(long long oid, IFields* fields) const
{
    std::vector<QString> texts;
    texts.reserve(columns_.size());
    try {
        ITableFieldsPtr infos{source_};
        IRowPtr data = table_->GetRow(oid);
        for (const Column& column : columns_) {
            if (column.geometry) {
                texts.push_back(tr("Shape"));
                continue;
            }
            const VARIANT value = data ? data->Value(column.field) : VARIANT();
            IFieldInfoPtr info;
            if (infos) {
                // Field settings are found by name, since their numbering is separate from the
                // table's. Where there are some, they format the value; otherwise it is converted
                // plainly.
                const long at = infos->FindField(fields->Field(column.field)->Name());
                if (at >= 0)
                    info = infos->FieldInfo(at);
            }
            texts.push_back(info ? QString::fromStdWString(info->AsString(value)) : text_of(value));
        }
    } catch (const _com_error&) {
        // A row that can no longer be read shows empty cells; an exception
        // must not leave the view's paint.
        texts.resize(columns_.size());
    }
    return texts;
}

// Puts the refresh off to the event loop, because block() runs while the view paints and a model
// reset must not happen in the middle of that. Many cells may ask during one paint; the flag lets
// one refresh through.
void AttributeTableModel::refresh_after_paint() const
{
    if (refresh_queued_)
        return;
    refresh_queued_ = true;
    auto* self = const_cast<AttributeTableModel*>(this);
    QTimer::singleShot(0, self, [self] {
        // Cleared before the work, so that a refresh that throws does not keep later ones from
        // being queued.
        self->refresh_queued_ = false;
        try {
            if (self->on_stale)
                self->on_stale();
            else
                self->refresh();
        } catch (const _com_error&) {
            // Files that cannot be read now: the view stays empty until Refresh.
        }
    });
}

// Returns the texts of one row, reading its whole block on a miss. The reference points into the
// cache and holds only until a later call empties it, so data() copies the text at once.
const std::vector<QString>& AttributeTableModel::block(int row) const
{
    static const std::vector<QString> none;
    // Row 257 gives first 200: rows 200 to 299 are read, or up to the last row, and the row is
    // found at position 57.
    const int first = row / block_rows * block_rows;
    auto found = blocks_.find(first);
    if (found == blocks_.end()) {
        // Another program replaced the files, or a tool changed the fields,
        // and the map read them before this model: the columns and row ids
        // no longer fit the table, so nothing is read until they are read again.
        if (files_changed() || field_names(table_) != field_names_) {
            refresh_after_paint();
            return none;
        }
        std::vector<std::vector<QString>> values;
        const int last = std::min(rowCount(), first + block_rows);
        IFieldsPtr fields = table_->Fields();
        for (int r = first; r < last; ++r)
            values.push_back(row_texts(oids_[static_cast<std::size_t>(r)], fields.get()));
        // Keep a bounded number of blocks for big tables.
        if (blocks_.size() > 50)
            blocks_.clear();
        // Added after the cache may have been emptied, so the new block survives. Up to 51 blocks,
        // 5100 rows, are held before all are dropped together.
        found = blocks_.emplace(first, std::move(values)).first;
    }
    const auto at = static_cast<std::size_t>(row - first);
    return at < found->second.size() ? found->second[at] : none;
}

QVariant AttributeTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    // Answered from the ids alone, so colouring a row reads nothing from the table.
    if (role == Qt::BackgroundRole)
        return is_selected(index.row()) ? QVariant(QBrush(QColor(0, 255, 255))) : QVariant();
    if (role != Qt::DisplayRole)
        return {};
    const auto& texts = block(index.row());
    const auto column = static_cast<std::size_t>(index.column());
    // block() gives an empty row while a refresh is pending, which shows as blank cells.
    return column < texts.size() ? QVariant(texts[column]) : QVariant();
}

QVariant AttributeTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    return section < columnCount() ? QVariant(columns_[static_cast<std::size_t>(section)].title) : QVariant();
}

}  // namespace framework
