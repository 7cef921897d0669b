#pragma once
// Sorting rows as utils::sort_table_rows does (the same order, progress
// and cancel) while keeping of each row only the values a later pass reads
// and a copy of its shape, instead of the whole row.
#include <functional>
#include <string>
#include <vector>

#include "platform/geodatabase/table.h"

namespace velkor {
class ProgressTracker;
}

// The rows of `cursor` (of `table` when null) sorted by the comma-separated
// fields, as kept rows (kept_row.h) that carry the sort fields and
// `more_fields` (field indices), and with keep_shapes a copy of their
// shapes. A cancel raises OperationCancelledException, other failures
// _com_error.
ICursorPtr sort_kept_rows(ITable* table, ICursor* cursor, const std::wstring& sort_fields,
                          const std::vector<long>& more_fields, bool keep_shapes, velkor::ProgressTracker& tracker,
                          long row_count);

// The cancel check of sorting row_count rows: the tracker shows that the
// rows are being sorted while the check lives, and the check raises
// OperationCancelledException once the tracker says stop.
std::function<void()> sorting_cancel_check(velkor::ProgressTracker& tracker, long row_count);
