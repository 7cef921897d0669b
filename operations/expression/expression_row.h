#pragma once
// The row an expression is evaluated against: field values by index. Any
// cursor or buffer can stand behind it.
#include "platform/com/variant.h"

namespace velkor {

class ExpressionRow {
public:
    virtual ~ExpressionRow() = default;

    // The value of the field at `index` (VT_NULL for a null value; a shape as
    // VT_UNKNOWN holding its geometry). Shape functions may simplify that
    // geometry in place, so hand out a copy when the source must stay as it is.
    // A failure raises _com_error.
    virtual VARIANT Value(long index) const = 0;

protected:
    ExpressionRow() = default;
    ExpressionRow(const ExpressionRow&) = default;
    ExpressionRow& operator=(const ExpressionRow&) = default;
};

}  // namespace velkor
