/*
 * Runs the platform's table sort over an open cursor and hands back a new one. The sort gets its
 * fields, table and cursor before it starts, and a cancel is turned into the program's own
 * exception.
 */
#include "operations/sort_table_rows.h"

#include "core/progress_tracker.h"
#include "core/resource_text.h"
#include "operations/progress_functions.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/table_sort.h"
#include "res/string_ids.h"

namespace utils {

ICursorPtr sort_table_rows(ITable* table, ICursor* cursor, const std::wstring& sort_fields,
                           velkor::ProgressTracker& tracker, long row_count)
{
    const std::wstring message = velkor::format_string_1(res::str::sorting_rows, std::to_wstring(row_count));
    ITrackCancelPtr cancel = tracker.track_cancel(message, static_cast<int>(row_count), 0);
    ITableSortPtr sort = gdb::new_table_sort();
    sort->put_Fields(sort_fields);
    sort->putref_Table(table);
    sort->putref_Cursor(cursor);
    try {
        sort->Sort(cancel);
    } catch (const _com_error& error) {
        // The sort reports a cancel as E_ABORT; other errors pass through unchanged.
        if (error.Error() == E_ABORT)
            velkor::throw_operation_cancelled();
        throw;
    }
    return sort->Rows();
}

}  // namespace utils
