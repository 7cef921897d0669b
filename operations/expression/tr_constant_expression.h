/*
 * Leaf of the expression tree: it keeps one VARIANT and hands it back for every row, so it never
 * reads the row.
 */
#pragma once
// A literal number (VT_R8) or text (VT_BSTR).
#include <memory>

#include "operations/expression/tr_typified_expression.h"

namespace velkor {

template <int T>
class TrConstantExpression final : public TrTypifiedExpression<T> {
    // Narrower than the base, which also admits 3 and 4.
    static_assert(T == 1 || T == 2, "constants are numbers or texts");

public:
    explicit TrConstantExpression(VARIANT value) : value_(std::move(value)) {}

    VARIANT evaluate(const ExpressionRow*) const override { return value_; }
    std::unique_ptr<TrExpression> clone() const override { return std::make_unique<TrConstantExpression>(*this); }

private:
    VARIANT value_;
};

}  // namespace velkor
