#pragma once
// Operation nodes bound to a value function. Evaluation: operands in order,
// the first NULL is the node's value (later operands are not evaluated);
// otherwise each operand is converted to its parameter type, in order, and
// the function's result is wrapped. Nothing allocates on numeric paths.
#include <memory>
#include <string>

#include "operations/expression/expression_value.h"
#include "operations/expression/tr_operand_expressions.h"

namespace velkor {

template <class F>
class TrTNullaryOpExpression final : public TrTypifiedExpression<expression_type_of_v<typename F::result_type>> {
public:
    VARIANT evaluate(const ExpressionRow*) const override { return expression_result(F::call()); }
    std::unique_ptr<TrExpression> clone() const override { return std::make_unique<TrTNullaryOpExpression>(); }
};

template <class F>
class TrTUnaryOpExpression final
    : public TrUnaryOpExpression<expression_type_of_v<typename F::result_type>,
                                 expression_type_of_v<typename F::argument1_type>> {
    using A = typename F::argument1_type;
    using Base = TrUnaryOpExpression<expression_type_of_v<typename F::result_type>, expression_type_of_v<A>>;

public:
    TrTUnaryOpExpression(const std::wstring& operation, const TrExpression& operand1) : Base(operation, operand1) {}

    VARIANT evaluate(const ExpressionRow* row) const override
    {
        VARIANT first = this->operand1().evaluate(row);
        if (first.vt() == VT_NULL)
            return first;
        const A a = expression_argument<A>(first);
        return expression_result(F::call(a));
    }
    std::unique_ptr<TrExpression> clone() const override { return std::make_unique<TrTUnaryOpExpression>(*this); }
};

template <class F>
class TrTBinaryOpExpression final
    : public TrBinaryOpExpression<expression_type_of_v<typename F::result_type>,
                                  expression_type_of_v<typename F::argument1_type>,
                                  expression_type_of_v<typename F::argument2_type>> {
    using A = typename F::argument1_type;
    using B = typename F::argument2_type;
    using Base = TrBinaryOpExpression<expression_type_of_v<typename F::result_type>, expression_type_of_v<A>,
                                      expression_type_of_v<B>>;

public:
    TrTBinaryOpExpression(const std::wstring& operation, const TrExpression& operand1, const TrExpression& operand2)
        : Base(operation, operand1, operand2)
    {
    }

    VARIANT evaluate(const ExpressionRow* row) const override
    {
        VARIANT first = this->operand1().evaluate(row);
        if (first.vt() == VT_NULL)
            return first;
        VARIANT second = this->operand2().evaluate(row);
        if (second.vt() == VT_NULL)
            return second;
        const A a = expression_argument<A>(first);
        const B b = expression_argument<B>(second);
        return expression_result(F::call(a, b));
    }
    std::unique_ptr<TrExpression> clone() const override { return std::make_unique<TrTBinaryOpExpression>(*this); }
};

template <class F>
class TrTTernaryOpExpression final
    : public TrTernaryOpExpression<expression_type_of_v<typename F::result_type>,
                                   expression_type_of_v<typename F::argument1_type>,
                                   expression_type_of_v<typename F::argument2_type>,
                                   expression_type_of_v<typename F::argument3_type>> {
    using A = typename F::argument1_type;
    using B = typename F::argument2_type;
    using C = typename F::argument3_type;
    using Base = TrTernaryOpExpression<expression_type_of_v<typename F::result_type>, expression_type_of_v<A>,
                                       expression_type_of_v<B>, expression_type_of_v<C>>;

public:
    TrTTernaryOpExpression(const std::wstring& operation, const TrExpression& operand1,
                           const TrExpression& operand2, const TrExpression& operand3)
        : Base(operation, operand1, operand2, operand3)
    {
    }

    VARIANT evaluate(const ExpressionRow* row) const override
    {
        VARIANT first = this->operand1().evaluate(row);
        if (first.vt() == VT_NULL)
            return first;
        VARIANT second = this->operand2().evaluate(row);
        if (second.vt() == VT_NULL)
            return second;
        VARIANT third = this->operand3().evaluate(row);
        if (third.vt() == VT_NULL)
            return third;
        const A a = expression_argument<A>(first);
        const B b = expression_argument<B>(second);
        const C c = expression_argument<C>(third);
        return expression_result(F::call(a, b, c));
    }
    std::unique_ptr<TrExpression> clone() const override { return std::make_unique<TrTTernaryOpExpression>(*this); }
};

}  // namespace velkor
