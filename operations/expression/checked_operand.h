#pragma once
// The operand check of the operation nodes.
#include <memory>
#include <string>

#include "operations/expression/tr_expression.h"

namespace velkor {

// A clone of `operand`, when its result type may stand where `expected` is
// wanted; otherwise TrExpression::TypeMismatchException naming the
// operation and the 1-based operand number.
std::unique_ptr<TrExpression> checked_operand(const std::wstring& operation, unsigned number, int expected,
                                              const TrExpression& operand);

}  // namespace velkor
