#pragma once
// Sorting the rows of a table, a selection set or a cursor by fields.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/geodatabase/held_rows.h"
#include "platform/geodatabase/selection_set.h"
#include "platform/geodatabase/table.h"
#include "platform/com/track_cancel.h"

VK_INTERFACE(ITableSort);

class ITableSort : public virtual IUnknown {
public:
    // Comma-separated field names, the first being the main key.
    virtual std::wstring Fields() const = 0;
    virtual void put_Fields(const std::wstring& fields) = 0;
    virtual bool Ascending(const std::wstring& field) const = 0;
    virtual void put_Ascending(const std::wstring& field, bool ascending) = 0;
    virtual bool CaseSensitive(const std::wstring& field) const = 0;
    virtual void put_CaseSensitive(const std::wstring& field, bool case_sensitive) = 0;
    virtual ITablePtr Table() const = 0;
    virtual void putref_Table(ITable* table) = 0;
    virtual ISelectionSetPtr SelectionSet() const = 0;
    virtual void putref_SelectionSet(ISelectionSet* selection) = 0;
    virtual IQueryFilterPtr QueryFilter() const = 0;
    virtual void putref_QueryFilter(IQueryFilter* filter) = 0;
    // Rows to sort instead of the table's (read once by Sort).
    virtual void putref_Cursor(ICursor* cursor) = 0;
    // Reads and sorts; a tracker that stops raises E_ABORT.
    virtual void Sort(ITrackCancel* tracker) = 0;
    // The sorted rows (non-recycling), after Sort.
    virtual ICursorPtr Rows() = 0;
    virtual std::vector<long long> IDs() const = 0;
};

namespace gdb {

// The rows read are kept in memory up to the budget, past it in a scratch
// file.
ITableSortPtr new_table_sort(std::size_t memory_budget_bytes = HeldRows::default_budget);

}  // namespace gdb
