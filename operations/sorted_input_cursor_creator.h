#pragma once
// Reads the rows of the creator it derives from, sorted by `sort_fields`.
#include <string>

#include "operations/sort_table_rows.h"

template <class Creator>
class SortedInputCursorCreator : public Creator {
public:
    using Creator::Creator;

    // Row count as the base creator reports it; a cancel during the sort
    // raises OperationCancelledException before the first row.
    ICursorPtr& create_cursor(ICursorPtr& cursor, velkor::ProgressTracker& tracker, long& row_count) override
    {
        Creator::create_cursor(cursor, tracker, row_count);
        if (!sort_fields.empty())
            cursor = sort_rows(cursor, tracker, row_count);
        return cursor;
    }

    ICursorPtr sort_rows(ICursor* cursor, velkor::ProgressTracker& tracker, long row_count) const
    {
        return utils::sort_table_rows(this->input_table(), cursor, sort_fields, tracker, row_count);
    }

    // Comma-separated field names as the platform's table sort takes them;
    // empty: the rows come unsorted.
    std::wstring sort_fields;
};
