/*
 * Holds the operands of operations with one, two or three of them as a chain of base classes, each
 * level adding one operand to the level below. Every operand passes through checked_operand with
 * its 1-based position and required type, and derived nodes read the results through the protected
 * accessors.
 */
#pragma once
// Operation nodes by their operand types: each owns clones of its operands,
// checked against the parameter types when the node is built.
#include <memory>
#include <string>

#include "operations/expression/checked_operand.h"
#include "operations/expression/tr_typified_expression.h"

namespace velkor {

template <int R, int A>
class TrUnaryOpExpression : public TrTypifiedExpression<R> {
public:
    TrUnaryOpExpression(const std::wstring& operation, const TrExpression& operand1)
        : operand1_(checked_operand(operation, 1, A, operand1))
    {
    }

protected:
    // A unique_ptr cannot be copied, so copying a node clones the whole operand subtree. Being
    // protected, it serves the clone() of derived classes and cannot slice a node from outside.
    TrUnaryOpExpression(const TrUnaryOpExpression& other) : operand1_(other.operand1_->clone()) {}

    const TrExpression& operand1() const noexcept { return *operand1_; }

private:
    std::unique_ptr<TrExpression> operand1_;
};

template <int R, int A, int B>
class TrBinaryOpExpression : public TrUnaryOpExpression<R, A> {
public:
    // The base is built first, so operand 1 is checked before operand 2.
    TrBinaryOpExpression(const std::wstring& operation, const TrExpression& operand1, const TrExpression& operand2)
        : TrUnaryOpExpression<R, A>(operation, operand1), operand2_(checked_operand(operation, 2, B, operand2))
    {
    }

protected:
    TrBinaryOpExpression(const TrBinaryOpExpression& other)
        : TrUnaryOpExpression<R, A>(other), operand2_(other.operand2_->clone())
    {
    }

    const TrExpression& operand2() const noexcept { return *operand2_; }

private:
    std::unique_ptr<TrExpression> operand2_;
};

template <int R, int A, int B, int C>
class TrTernaryOpExpression : public TrBinaryOpExpression<R, A, B> {
public:
    TrTernaryOpExpression(const std::wstring& operation, const TrExpression& operand1, const TrExpression& operand2,
                          const TrExpression& operand3)
        : TrBinaryOpExpression<R, A, B>(operation, operand1, operand2),
          operand3_(checked_operand(operation, 3, C, operand3))
    {
    }

protected:
    // The base copy clones operands 1 and 2, leaving only the third to this level.
    TrTernaryOpExpression(const TrTernaryOpExpression& other)
        : TrBinaryOpExpression<R, A, B>(other), operand3_(other.operand3_->clone())
    {
    }

    const TrExpression& operand3() const noexcept { return *operand3_; }

private:
    std::unique_ptr<TrExpression> operand3_;
};

}  // namespace velkor
