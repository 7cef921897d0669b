/*
 * Adapts a function class F, which offers a static call and typedefs for its result and arguments,
 * to an expression node of zero to three operands. The typedefs fix both the node's result type
 * and the operand types that its base checks at construction. For nodes with operands, evaluate()
 * passes them to unless_null, which gathers the values and hands them to call_with for conversion
 * and the call of F.
 */
#pragma once
// Operation nodes bound to a value function. Evaluation: operands in order,
// the first NULL is the node's value (later operands are not evaluated);
// otherwise each operand is converted to its parameter type, in order, and
// the function's result is wrapped. Nothing allocates on numeric paths.
#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "operations/expression/expression_value.h"
#include "operations/expression/tr_operand_expressions.h"

namespace velkor {

namespace detail {

// Evaluates the operands in order: the first NULL is the result (later
// operands are not evaluated); otherwise `use` gets all the values.
template <class Use>
VARIANT unless_null(const ExpressionRow*, Use&& use)
{
    // End of the recursion: no operand is left and none was NULL. The values already sit in the
    // nested lambdas, so the call needs no arguments.
    return use();
}

// Peels off one operand per level. For operands yielding 3 and 5, the first level binds 3 and the
// second binds 5; the final use() then unwinds as use(5) and use(3, 5), which keeps the operand
// order.
template <class Use, class... Rest>
VARIANT unless_null(const ExpressionRow* row, Use&& use, const TrExpression& first, const Rest&... rest)
{
    VARIANT value = first.evaluate(row);
    // Only VT_NULL stops here; a VT_EMPTY value goes on to the conversion.
    if (value.vt() == VT_NULL)
        return value;
    // The lambda refers to value and use in this frame. That holds because the recursion finishes
    // before the frame returns, so the lambda must not be stored for later.
    return unless_null(
        row, [&](const auto&... values) { return use(value, values...); }, rest...);
}

// F's result for the operand values, each converted to its parameter type in
// order (a braced list keeps the order).
template <class F, class... Args, class... Values>
VARIANT call_with(const Values&... values)
{
    // Args is named by the caller and Values is deduced. Both packs expand together, so there must
    // be as many values as parameter types.
    const std::tuple<Args...> arguments{expression_argument<Args>(values)...};
    // The tuple keeps the converted arguments alive until the result has been wrapped.
    return expression_result(std::apply([](const Args&... argument) { return F::call(argument...); }, arguments));
}

}  // namespace detail

// With no operands there is nothing to check for NULL, and F runs anew at each evaluation. The
// node has no state, so clone() simply builds a fresh one.
template <class F>
class TrTNullaryOpExpression final : public TrTypifiedExpression<expression_type_of_v<typename F::result_type>> {
public:
    VARIANT evaluate(const ExpressionRow*) const override { return expression_result(F::call()); }
    std::unique_ptr<TrExpression> clone() const override { return std::make_unique<TrTNullaryOpExpression>(); }
};

template <class F>
class TrTUnaryOpExpression final : public TrUnaryOpExpression<expression_type_of_v<typename F::result_type>,
                                                              expression_type_of_v<typename F::argument1_type>> {
    using A = typename F::argument1_type;
    using Base = TrUnaryOpExpression<expression_type_of_v<typename F::result_type>, expression_type_of_v<A>>;

public:
    // The operation name serves only the operand check; the node does not keep it.
    TrTUnaryOpExpression(const std::wstring& operation, const TrExpression& operand1) : Base(operation, operand1) {}

    VARIANT evaluate(const ExpressionRow* row) const override
    {
        // call_with is a template and cannot be passed as an argument itself, so a generic lambda
        // fixes F and the parameter type and leaves the value types open.
        const auto call = [](const auto&... values) { return detail::call_with<F, A>(values...); };
        return detail::unless_null(row, call, this->operand1());
    }
    // The implicit copy constructor runs the base's, which clones the operand.
    std::unique_ptr<TrExpression> clone() const override { return std::make_unique<TrTUnaryOpExpression>(*this); }
};

template <class F>
class TrTBinaryOpExpression final : public TrBinaryOpExpression<expression_type_of_v<typename F::result_type>,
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
        // Conversion starts only after both operands were read. If operand 1 holds text that
        // cannot become a number and operand 2 is NULL, the result is NULL and no conversion is
        // tried.
        const auto call = [](const auto&... values) { return detail::call_with<F, A, B>(values...); };
        return detail::unless_null(row, call, this->operand1(), this->operand2());
    }
    std::unique_ptr<TrExpression> clone() const override { return std::make_unique<TrTBinaryOpExpression>(*this); }
};

template <class F>
class TrTTernaryOpExpression final
    : public TrTernaryOpExpression<
          expression_type_of_v<typename F::result_type>, expression_type_of_v<typename F::argument1_type>,
          expression_type_of_v<typename F::argument2_type>, expression_type_of_v<typename F::argument3_type>> {
    using A = typename F::argument1_type;
    using B = typename F::argument2_type;
    using C = typename F::argument3_type;
    using Base = TrTernaryOpExpression<expression_type_of_v<typename F::result_type>, expression_type_of_v<A>,
                                       expression_type_of_v<B>, expression_type_of_v<C>>;

public:
    TrTTernaryOpExpression(const std::wstring& operation, const TrExpression& operand1, const TrExpression& operand2,
                           const TrExpression& operand3)
        : Base(operation, operand1, operand2, operand3)
    {
    }

    // A NULL in operand 2 means operand 3 is never evaluated, so an error it would raise does not
    // appear for that row.
    VARIANT evaluate(const ExpressionRow* row) const override
    {
        const auto call = [](const auto&... values) { return detail::call_with<F, A, B, C>(values...); };
        return detail::unless_null(row, call, this->operand1(), this->operand2(), this->operand3());
    }
    std::unique_ptr<TrExpression> clone() const override { return std::make_unique<TrTTernaryOpExpression>(*this); }
};

}  // namespace velkor
