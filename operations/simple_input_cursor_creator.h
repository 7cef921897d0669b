#pragma once
// Opens the cursor over the rows that a converter reads: all rows of the
// input that pass the query filter and the input's definition query.
#include "operations/converter_input.h"
#include "platform/geodatabase/query_filter.h"

namespace velkor {
class ProgressTracker;
}

class SimpleInputCursorCreator {
public:
    // The filter may be null (all rows); it is never changed.
    SimpleInputCursorCreator(ConverterInput input, IQueryFilterPtr query_filter);
    virtual ~SimpleInputCursorCreator();
    SimpleInputCursorCreator(const SimpleInputCursorCreator&) = default;
    SimpleInputCursorCreator& operator=(const SimpleInputCursorCreator&) = default;

    // Puts a non-recycling cursor over the rows into `cursor` and the number
    // of rows to expect into `row_count`; returns `cursor`. The definition
    // query is combined with the filter's where clause in a copy of the
    // filter, each clause checked on its own (a clause that could reach
    // outside its brackets raises E_INVALIDARG).
    virtual ICursorPtr& create_cursor(ICursorPtr& cursor, velkor::ProgressTracker& tracker, long& row_count);

    const ConverterInput& input() const noexcept { return input_; }
    const IQueryFilterPtr& query_filter() const noexcept { return query_filter_; }
    // The table whose rows are read.
    ITablePtr input_table() const { return input_.table(); }
    // The caller's filter with the definition query added; the caller's own
    // filter when the input has no definition query.
    IQueryFilterPtr effective_filter() const;

private:
    ConverterInput input_;
    IQueryFilterPtr query_filter_;
};
