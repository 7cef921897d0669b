/*
 * Clones an operand for the node that will own it and refuses one of an incompatible type, so a
 * mismatch shows while the tree is built.
 */
#include "operations/expression/checked_operand.h"

#include "operations/expression/expression_type.h"
#include "operations/expression/tr_expression_exceptions.h"

namespace velkor {

std::unique_ptr<TrExpression> checked_operand(const std::wstring& operation, unsigned number, int expected,
                                              const TrExpression& operand)
{
    auto copy = operand.clone();
    const int found = copy->result_type();
    if (!expression_types_compatible(found, expected))
        throw TrExpression::TypeMismatchException(operation, number, expected, found);
    return copy;
}

}  // namespace velkor
