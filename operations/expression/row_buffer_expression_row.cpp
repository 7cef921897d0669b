/*
 * Forwards field reads to the held row buffer, raising an error when none is set.
 */
#include "operations/expression/row_buffer_expression_row.h"

#include "platform/com/com_error.h"

namespace velkor {

VARIANT RowBufferExpressionRow::Value(long index) const
{
    if (!row_)
        _com_issue_errorex(E_POINTER, L"No row to read field values from.");
    return row_->Value(index);
}

}  // namespace velkor
