/*
 * Leaf of the expression tree that reads one field of the current row by index.
 */
#include "operations/expression/tr_field_expression.h"

#include "operations/expression/expression_row.h"
#include "operations/expression/expression_type.h"
#include "platform/com/com_error.h"

namespace velkor {

// The type is mapped once, here, so an unsupported field type is refused while the tree is built
// and not during evaluation.
TrFieldExpression::TrFieldExpression(long field_index, int field_type)
    : index_(field_index), type_(expression_type_of_field(field_type))
{
}

VARIANT TrFieldExpression::evaluate(const ExpressionRow* row) const
{
    if (!row)
        _com_issue_errorex(E_POINTER, L"No row to read field values from.");
    return row->Value(index_);
}

std::unique_ptr<TrExpression> TrFieldExpression::clone() const
{
    return std::make_unique<TrFieldExpression>(*this);
}

}  // namespace velkor
