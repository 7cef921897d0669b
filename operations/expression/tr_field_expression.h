#pragma once
// A reference to a field of the row, by index.
#include "operations/expression/tr_expression.h"

namespace velkor {

class TrFieldExpression final : public TrExpression {
public:
    // Throws TrExpression::UnsupportedFieldTypeException for a field type
    // without an expression type.
    TrFieldExpression(long field_index, int field_type);

    // The row's value as it is, NULL included; E_POINTER for a null row.
    VARIANT evaluate(const ExpressionRow* row) const override;
    int result_type() const override { return type_; }
    std::unique_ptr<TrExpression> clone() const override;

    long field_index() const noexcept { return index_; }

private:
    long index_;
    int type_;
};

}  // namespace velkor
