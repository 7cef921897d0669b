#pragma once
// A node of a parsed calculated-field expression. A tree is built once, is
// immutable afterwards, and is evaluated for every row of a table.
#include <memory>

#include "platform/com/variant.h"

namespace velkor {

class ExpressionRow;

class TrExpression {
public:
    // Errors of the language; see tr_expression_exceptions.h.
    class Exception;
    class SyntaxErrorException;
    class UnknownFieldException;
    class UnsupportedFieldTypeException;
    class UnknownFunctionException;
    class InvalidArgumentsNumberException;
    class TypeMismatchException;

    virtual ~TrExpression() = default;

    // The value for the row (VT_NULL when a NULL reached an operation). A
    // null row is refused with E_POINTER by the field references that read it.
    virtual VARIANT evaluate(const ExpressionRow* row) const = 0;
    // The expression type of every non-NULL value this node yields.
    virtual int result_type() const = 0;
    // A deep copy sharing nothing with this tree.
    virtual std::unique_ptr<TrExpression> clone() const = 0;

protected:
    TrExpression() = default;
    TrExpression(const TrExpression&) = default;
    TrExpression& operator=(const TrExpression&) = delete;
};

}  // namespace velkor
