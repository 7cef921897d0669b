// Sorting rows by fields: one pass reads the keys and keeps the rows, a
// stable sort orders the keys, and the kept rows are handed out in that
// order. Rows too many to keep are read again by id instead.
#include "platform/geodatabase/table_sort.h"

#include <algorithm>
#include <optional>

#include "platform/com/com_error.h"
#include "platform/geodatabase/cursor_core.h"
#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/held_rows.h"
#include "platform/geodatabase/sort_order.h"
#include "platform/geodatabase/row_list_cursor.h"
#include "platform/geodatabase/table_object.h"
#include "platform/geodatabase/ascii_case.h"

namespace gdb {
namespace {

class TableSort final : public com::Object<ITableSort> {
public:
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
    std::vector<long long> IDs() const override { return ids_; }

private:
    static bool flag(const std::vector<std::pair<std::wstring, bool>>& flags, const std::wstring& field)
    {
        for (const auto& [name, value] : flags)
            if (iequals(name, field))
                return value;
        return true;
    }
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
    std::vector<long long> ids_;
    // The sorted rows when all were kept; else ids_ are read again.
    bool rows_held_ = false;
    std::vector<IRowPtr> rows_;
};

ICursorPtr TableSort::source()
{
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
    sorted_ = false;
    rows_held_ = false;
    ids_.clear();
    rows_.clear();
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
        columns.push_back(index);
        keys.push_back({Ascending(name), CaseSensitive(name)});
    }
    std::vector<SortRecord> records;
    ITablePtr table;
    std::optional<HeldRows> held;
    for (IRowPtr row = rows->NextRow(); row; row = rows->NextRow()) {
        if (records.size() % 1024 == 0)
            check();
        if (!held) {
            table = row->Table();
            held.emplace(table_core_of(table) != nullptr);
        }
        SortRecord record{row->OID(), records.size(), {}};
        record.values.reserve(columns.size());
        for (long column : columns)
            record.values.push_back(row->Value(column));
        records.push_back(std::move(record));
        held->add(std::move(row));
    }
    rows = nullptr;
    sort_records(records, keys, check);
    rows_held_ = !held || held->holding();
    ids_.reserve(records.size());
    if (rows_held_)
        rows_.reserve(records.size());
    for (const auto& record : records) {
        ids_.push_back(record.oid);
        if (rows_held_)
            rows_.push_back((*held)[record.position]);
    }
    sorted_table_ = table ? table : table_;
    sorted_fields_ = fields;
    sorted_ = true;
}

ICursorPtr TableSort::Rows()
{
    if (!sorted_)
        raise(E_FAIL, L"Sort must run before its rows are read.");
    if (rows_held_ || !sorted_table_)
        return new_row_list_cursor(rows_, sorted_fields_, IFeatureClassPtr(sorted_table_) != nullptr);
    TableCore* core = table_core_of(sorted_table_);
    std::vector<GIntBig> ids(ids_.begin(), ids_.end());
    return new_cursor(sorted_table_, *core, CursorCore::Mode::Search, false,
                      std::make_unique<RowStream>(*core, std::move(ids)));
}

}  // namespace

ITableSortPtr new_table_sort()
{
    return com::make<TableSort>();
}

}  // namespace gdb
