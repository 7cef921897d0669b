// Sorting rows by fields: one pass reads the keys and keeps the rows (see
// HeldRows), a stable sort orders the keys, and the kept rows are handed out
// in that order.
#include "platform/geodatabase/table_sort.h"

#include <algorithm>
#include <memory>

#include "platform/com/com_error.h"
#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/held_rows_cursor.h"
#include "platform/geodatabase/sort_order.h"
#include "platform/geodatabase/ascii_case.h"

namespace gdb {
namespace {

// The setters only store their values; Sort does the work. Rows and IDs give the result of the
// last finished Sort, so a changed field, flag or source shows only after another one.
class TableSort final : public com::Object<ITableSort> {
public:
    explicit TableSort(std::size_t memory_budget_bytes) : memory_budget_(memory_budget_bytes) {}

    std::wstring Fields() const override { return fields_; }
    void put_Fields(const std::wstring& fields) override { fields_ = fields; }
    bool Ascending(const std::wstring& field) const override { return flag(ascending_, field); }
    void put_Ascending(const std::wstring& field, bool ascending) override { set_flag(ascending_, field, ascending); }
    bool CaseSensitive(const std::wstring& field) const override { return flag(case_sensitive_, field); }
    void put_CaseSensitive(const std::wstring& field, bool case_sensitive) override
    {
        set_flag(case_sensitive_, field, case_sensitive);
    }
    ITablePtr Table() const override { return table_; }
    void putref_Table(ITable* table) override { table_ = table; }
    ISelectionSetPtr SelectionSet() const override { return selection_; }
    void putref_SelectionSet(ISelectionSet* selection) override { selection_ = selection; }
    IQueryFilterPtr QueryFilter() const override { return filter_; }
    void putref_QueryFilter(IQueryFilter* filter) override { filter_ = filter; }
    void putref_Cursor(ICursor* cursor) override { cursor_ = cursor; }

    void Sort(ITrackCancel* tracker) override;
    ICursorPtr Rows() override;
    std::vector<long long> IDs() const override;

private:
    static bool flag(const std::vector<std::pair<std::wstring, bool>>& flags, const std::wstring& field)
    {
        for (const auto& [name, value] : flags)
            if (iequals(name, field))
                return value;
        // A field without a flag counts as true, so sorting is ascending and case-sensitive unless
        // told otherwise.
        return true;
    }
    // Keeps one entry per field: names match without regard to ASCII case, so setting "NAME" and
    // then "name" changes the same entry.
    static void set_flag(std::vector<std::pair<std::wstring, bool>>& flags, const std::wstring& field, bool value)
    {
        for (auto& [name, old] : flags)
            if (iequals(name, field)) {
                old = value;
                return;
            }
        flags.emplace_back(field, value);
    }
    ICursorPtr source();

    std::size_t memory_budget_;
    std::wstring fields_;
    std::vector<std::pair<std::wstring, bool>> ascending_;
    std::vector<std::pair<std::wstring, bool>> case_sensitive_;
    ITablePtr table_;
    ISelectionSetPtr selection_;
    IQueryFilterPtr filter_;
    ICursorPtr cursor_;

    bool sorted_ = false;
    ITablePtr sorted_table_;
    IFieldsPtr sorted_fields_;
    std::shared_ptr<const HeldRows> rows_;
    // The positions of rows_ in sorted order.
    std::shared_ptr<const std::vector<std::uint32_t>> order_;
};

// Picks the rows by precedence: cursor, then selection set, then table. The searches ask for
// non-recycling rows because Sort hands each row to HeldRows.
ICursorPtr TableSort::source()
{
    // A cursor can be read only once, so it is given up here; a second Sort falls back to the
    // selection set or table. The query filter is not applied to a cursor's rows.
    if (cursor_)
        return std::exchange(cursor_, nullptr);
    if (selection_)
        return selection_->Search(filter_, false);
    if (table_)
        return table_->Search(filter_, false);
    raise(E_FAIL, L"The sort has neither a table, a selection set nor a cursor.");
}

void TableSort::Sort(ITrackCancel* tracker)
{
    // The old result goes first, so after a cancelled or failed sort Rows raises and IDs is empty,
    // rather than either giving earlier rows.
    sorted_ = false;
    rows_ = nullptr;
    order_ = nullptr;
    auto check = [tracker] {
        if (tracker && !tracker->Continue())
            raise(E_ABORT, L"The sort was cancelled.");
    };
    ICursorPtr rows = source();
    std::vector<SortKey> keys;
    std::vector<long> columns;
    IFieldsPtr fields = rows->Fields();
    for (const std::wstring& name : split_field_list(fields_)) {
        const long index = fields->FindField(name);
        if (index < 0)
            raise(E_INVALIDARG, L"The sort field '" + name + L"' does not exist.");
        // columns and keys grow together: keys[i] says how the values of columns[i] compare.
        columns.push_back(index);
        keys.push_back({Ascending(name), CaseSensitive(name)});
    }
    // Per row read, flat: its key values one after another.
    std::size_t count = 0;
    // With two sort fields, row 3 has its values at 6 and 7; a row's position times the number of
    // keys finds its first value.
    std::vector<VARIANT> values;
    ITablePtr table;
    // A run of rows goes to the scratch file in the order the whole sort
    // will give them, so that they are read back in file order.
    auto run_order = [&values, &keys, &check](std::size_t first, std::size_t run_rows) {
        return sorted_positions(values, first, run_rows, keys, check);
    };
    // run_order refers to locals of Sort, while the HeldRows lives on in rows_, so it may be
    // called only until Sort returns.
    auto held = std::make_shared<HeldRows>(run_order, memory_budget_);
    for (IRowPtr row = rows->NextRow(); row; row = rows->NextRow()) {
        // Asks the tracker at rows 0, 1024, 2048 and so on, which keeps the cost per row small.
        if (count++ % 1024 == 0)
            check();
        if (!table)
            table = row->Table();
        // The keys are stored before the row is added, so that a run ordered during add finds the
        // values of this row too.
        for (long column : columns)
            values.push_back(row->Value(column));
        held->add(row);
    }
    rows = nullptr;
    held->finish_adding();
    // Orders positions, not rows: ascending keys 30, 10, 20 at positions 0, 1, 2 give 1, 2, 0.
    // This is the last step that asks the tracker, and the members are set only after it.
    auto order = std::make_shared<std::vector<std::uint32_t>>(sorted_positions(values, count, keys, check));
    rows_ = std::move(held);
    order_ = std::move(order);
    // Without any rows no table was met, so the one set by the caller stands in; it may be null.
    sorted_table_ = table ? table : table_;
    sorted_fields_ = fields;
    sorted_ = true;
}

std::vector<long long> TableSort::IDs() const
{
    std::vector<long long> ids;
    // Before a finished Sort this gives an empty list, where Rows raises an error.
    if (!sorted_)
        return ids;
    ids.reserve(order_->size());
    HeldRows::Reader reader(*rows_);
    for (std::uint32_t position : *order_)
        ids.push_back(reader.oid(position));
    return ids;
}

ICursorPtr TableSort::Rows()
{
    if (!sorted_)
        raise(E_FAIL, L"Sort must run before its rows are read.");
    // The cursor shares the rows and the order. A later Sort puts new objects in their place
    // instead of changing these, so an open cursor keeps its result. The last argument says
    // whether the rows belong to a feature class.
    return new_held_rows_cursor(rows_, order_, sorted_fields_, IFeatureClassPtr(sorted_table_) != nullptr);
}

}  // namespace

ITableSortPtr new_table_sort(std::size_t memory_budget_bytes)
{
    return com::make<TableSort>(memory_budget_bytes);
}

}  // namespace gdb
