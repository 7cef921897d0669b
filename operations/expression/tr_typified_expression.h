#pragma once
// A node whose result type is fixed by its class.
#include "operations/expression/tr_expression.h"

namespace velkor {

template <int T>
class TrTypifiedExpression : public TrExpression {
    static_assert(T >= 1 && T <= 4, "an operation yields Numeric, String, Date or Geometry");

public:
    int result_type() const override { return T; }
};

}  // namespace velkor
