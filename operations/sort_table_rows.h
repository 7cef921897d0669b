#pragma once
// Sorting the rows of a cursor with the platform's table sort.
#include <string>

#include "platform/geodatabase/table.h"

namespace velkor {
class ProgressTracker;
}

namespace utils {

// The rows of `cursor` (rows of `table`) sorted by the comma-separated
// fields, ascending, as a new cursor. The tracker's cancel tracker (shown
// with "Sorting %1 rows") stops the sort; that cancel raises
// OperationCancelledException, other failures _com_error.
ICursorPtr sort_table_rows(ITable* table, ICursor* cursor, const std::wstring& sort_fields,
                           velkor::ProgressTracker& tracker, long row_count);

}  // namespace utils
