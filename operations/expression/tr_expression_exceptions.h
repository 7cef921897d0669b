#pragma once
// The exceptions of the expression language. They derive from neither
// std::exception nor velkor::exception, and build their message from the
// string table each time it is asked for.
#include <string>

#include "operations/expression/tr_expression.h"

namespace velkor {

class TrExpression::Exception {
public:
    virtual ~Exception() = default;
    virtual std::wstring what() const = 0;
};

// "Syntax error"; the position is the 0-based index of the offending character.
class TrExpression::SyntaxErrorException : public TrExpression::Exception {
public:
    explicit SyntaxErrorException(int position) : position_(position) {}
    int position() const noexcept { return position_; }
    std::wstring what() const override;

private:
    int position_;
};

// "Unknown field %1".
class TrExpression::UnknownFieldException : public TrExpression::Exception {
public:
    explicit UnknownFieldException(std::wstring name) : name_(std::move(name)) {}
    const std::wstring& name() const noexcept { return name_; }
    std::wstring what() const override;

private:
    std::wstring name_;
};

// "Unsupported field type".
class TrExpression::UnsupportedFieldTypeException : public TrExpression::Exception {
public:
    std::wstring what() const override;
};

// "Unknown function %1".
class TrExpression::UnknownFunctionException : public TrExpression::Exception {
public:
    explicit UnknownFunctionException(std::wstring name) : name_(std::move(name)) {}
    const std::wstring& name() const noexcept { return name_; }
    std::wstring what() const override;

private:
    std::wstring name_;
};

// "Invalid number of arguments for function %1".
class TrExpression::InvalidArgumentsNumberException : public TrExpression::Exception {
public:
    explicit InvalidArgumentsNumberException(std::wstring name) : name_(std::move(name)) {}
    const std::wstring& name() const noexcept { return name_; }
    std::wstring what() const override;

private:
    std::wstring name_;
};

// "<operation>: argument #<n> type mismatch:<found> is used where <expected>
// is expected".
class TrExpression::TypeMismatchException : public TrExpression::Exception {
public:
    TypeMismatchException(std::wstring operation, unsigned argument, int expected, int found)
        : operation_(std::move(operation)), argument_(argument), expected_(expected), found_(found)
    {
    }
    const std::wstring& operation() const noexcept { return operation_; }
    unsigned argument() const noexcept { return argument_; }
    int expected() const noexcept { return expected_; }
    int found() const noexcept { return found_; }
    std::wstring what() const override;

private:
    std::wstring operation_;
    unsigned argument_;
    int expected_;
    int found_;
};

}  // namespace velkor
