/*
 * Builds one filter from the caller's query and the input's definition query, then uses it both to
 * count the rows and to open the cursor, so the count describes the same selection. The sorted
 * variant calls this first and replaces the cursor.
 */
#include "operations/simple_input_cursor_creator.h"

#include <utility>

#include "platform/com/com_error.h"
#include "platform/geodatabase/where_clause.h"

SimpleInputCursorCreator::SimpleInputCursorCreator(ConverterInput input, IQueryFilterPtr query_filter)
    : input_(std::move(input)), query_filter_(std::move(query_filter))
{
}

SimpleInputCursorCreator::~SimpleInputCursorCreator() = default;

ICursorPtr& SimpleInputCursorCreator::create_cursor(ICursorPtr& cursor, velkor::ProgressTracker&, long& row_count)
{
    ITablePtr table = input_table();
    if (!table)
        _com_issue_errorex(E_POINTER, L"The converter has no input table.");
    IQueryFilterPtr filter = effective_filter();
    // A null filter reaches this point when neither query is set, and then means all rows.
    row_count = table->RowCount(filter);
    cursor = table->Search(filter, false);
    return cursor;
}

IQueryFilterPtr SimpleInputCursorCreator::effective_filter() const
{
    const std::wstring definition = input_.definition_expression();
    if (definition.empty())
        return query_filter_;
    // A copy: the caller's filter keeps its own clause for later runs.
    IQueryFilterPtr filter = query_filter_ ? query_filter_->Clone() : gdb::new_query_filter();
    // Changing only the where clause keeps the other settings of the cloned filter.
    filter->put_WhereClause(gdb::combine_where_clauses(filter->WhereClause(), definition));
    return filter;
}
