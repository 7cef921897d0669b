#pragma once
// Recursive descent over the expression grammar with one character of
// look-ahead:
//   expression := sum <end>
//   sum        := term { ("+" | "-" | "&") term }
//   term       := factor { ("*" | "/") factor }
//   factor     := string | "(" sum ")" | "+" factor | "-" factor | "[" name "]"
//                 | function "(" [ sum { "," sum } ] ")" | number
// White space is skipped before tokens, never inside them. Each operator node
// is built, and its operand types checked, as soon as its operands are read.
#include <memory>
#include <string>

#include "operations/expression/tr_expression.h"

namespace velkor {

class ExpressionFields;

class ExpressionParser {
public:
    ExpressionParser(std::wstring text, const ExpressionFields* fields);

    std::unique_ptr<TrExpression> parse();

private:
    // The next character (after white space when asked), or 0 at the end,
    // where the position stays.
    wchar_t next(bool skip_white_space);
    // Undoes the last read unless it found the end.
    void step_back();
    // The characters up to the delimiter; the position ends after it.
    std::wstring read_until(wchar_t delimiter);
    // The index of the character the last read returned (the last character
    // when that read found the end).
    int last_read_position() const;
    [[noreturn]] void syntax_error(int position) const;

    std::unique_ptr<TrExpression> sum();
    std::unique_ptr<TrExpression> term();
    std::unique_ptr<TrExpression> factor();
    std::unique_ptr<TrExpression> field_reference();
    std::unique_ptr<TrExpression> function_call();
    std::unique_ptr<TrExpression> number();

    std::wstring text_;
    int position_ = 0;
    bool at_end_ = false;
    const ExpressionFields* fields_;
};

}  // namespace velkor
