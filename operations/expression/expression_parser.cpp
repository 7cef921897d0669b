/*
 * Parses an expression by recursive descent and returns its node tree. sum handles + - and &, term
 * handles * and /, and factor handles signs, constants, fields, calls and parentheses; the deeper
 * the method, the tighter its operators bind. Parentheses and call arguments lead from factor back
 * to sum. The methods share position_ and at_end_: each reads a character with next and gives back
 * one it cannot use with step_back. Problems end the parse with an exception, and syntax errors
 * carry a zero-based position.
 */
#include "operations/expression/expression_parser.h"

#include <clocale>
#include <cstdlib>
#include <locale.h>

#include "core/resource_text.h"
#include "operations/expression/expression_fields.h"
#include "operations/expression/expression_function_table.h"
#include "operations/expression/func_op.h"
#include "operations/expression/operator_helpers.h"
#include "operations/expression/tr_constant_expression.h"
#include "operations/expression/tr_expression_exceptions.h"
#include "operations/expression/tr_field_expression.h"
#include "operations/expression/table_expression_fields.h"
#include "operations/expression/tr_t_op_expressions.h"
#include "platform/com/com_error.h"
#include "res/string_ids.h"

namespace velkor {
namespace {

// The language's own character classes: ASCII only, whatever the locale.
bool is_white_space(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\v' || c == L'\f' || c == L'\r';
}
bool is_letter(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}
bool is_digit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

// Both operands are wanted as double, so the node's operand check covers the types and the parser
// needs no type rules of its own.
template <double (*Function)(double, double)>
using ArithmeticNode = TrTBinaryOpExpression<BinaryFuncOp<double, double, double, Function>>;
template <double (*Function)(double)>
using SignNode = TrTUnaryOpExpression<UnaryFuncOp<double, double, Function>>;
using ConcatenationNode =
    TrTBinaryOpExpression<BinaryFuncOp<std::wstring, const std::wstring&, const std::wstring&, concat_helper>>;

// The operands are only borrowed, since the node keeps clones. The loaded text names the operation
// in a type mismatch.
std::unique_ptr<TrExpression> infix_node(wchar_t op, const TrExpression& left, const TrExpression& right)
{
    switch (op) {
    case L'+': return std::make_unique<ArithmeticNode<add_helper>>(load_string(res::str::binary_plus), left, right);
    case L'-': return std::make_unique<ArithmeticNode<subt_helper>>(load_string(res::str::binary_minus), left, right);
    case L'*': return std::make_unique<ArithmeticNode<mult_helper>>(load_string(res::str::multiply), left, right);
    case L'/': return std::make_unique<ArithmeticNode<div_helper>>(load_string(res::str::divide), left, right);
    // This is &: sum and term pass no other operator that lacks a case above.
    default: return std::make_unique<ConcatenationNode>(load_string(res::str::concatenation), left, right);
    }
}

// The value of a scanned decimal number, read in the C locale so that the
// process's numeric locale cannot change it. Out of range it is an infinity
// or (nearly) zero.
double decimal_value(const std::wstring& digits)
{
    // Created on the first call and kept for later ones.
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    // Copying character by character loses nothing, because number lets through only ASCII digits,
    // a point, e or E and a sign.
    const std::string narrow(digits.begin(), digits.end());
    return strtod_l(narrow.c_str(), nullptr, c_locale);
}

}  // namespace

ExpressionParser::ExpressionParser(std::wstring text, const ExpressionFields* fields)
    : text_(std::move(text)), fields_(fields)
{
}

// position_ is not reset, so a parser object is good for one parse.
std::unique_ptr<TrExpression> ExpressionParser::parse()
{
    // sum stops at the first character it cannot use, so leftovers have to be caught here: 1 2
    // yields the tree for 1 and then fails at position 2.
    auto tree = sum();
    // A character code 0 ends the text as well.
    if (next(true) != 0)
        syntax_error(position_ - 1);
    return tree;
}

wchar_t ExpressionParser::next(bool skip_white_space)
{
    const int length = static_cast<int>(text_.size());
    if (skip_white_space)
        while (position_ < length && is_white_space(text_[position_]))
            ++position_;
    // Tells step_back whether this read consumed a character; at the end of the text position_
    // stays where it is.
    at_end_ = position_ == length;
    return at_end_ ? L'\0' : text_[position_++];
}

void ExpressionParser::step_back()
{
    // A read at the end consumed nothing, so moving back then would deliver the last character a
    // second time. Only the latest read can be undone.
    if (!at_end_)
        --position_;
}

// Takes everything up to the delimiter, white space included, and consumes the delimiter without
// returning it. There is no escape, so a string constant cannot contain a double quote. Text that
// ends first is a syntax error.
std::wstring ExpressionParser::read_until(wchar_t delimiter)
{
    std::wstring result;
    for (wchar_t c = next(false); c != delimiter; c = next(false)) {
        if (c == L'\0')
            syntax_error(last_read_position());
        result += c;
    }
    return result;
}

int ExpressionParser::last_read_position() const
{
    // At the end there is no character to point at, so the last one is named: the missing
    // parenthesis in (1 is reported at position 1.
    return at_end_ ? static_cast<int>(text_.size()) - 1 : position_ - 1;
}

void ExpressionParser::syntax_error(int position) const
{
    throw TrExpression::SyntaxErrorException(position);
}

std::unique_ptr<TrExpression> ExpressionParser::sum()
{
    auto left = term();
    for (;;) {
        const wchar_t op = next(true);
        if (op != L'+' && op != L'-' && op != L'&') {
            step_back();
            return left;
        }
        const auto right = term();
        // The tree so far becomes the left operand, which groups from the left: 7-2-1 is (7-2)-1 =
        // 4. As the right side was read as a whole term, 2+3*4 is 14.
        left = infix_node(op, *left, *right);
    }
}

std::unique_ptr<TrExpression> ExpressionParser::term()
{
    auto left = factor();
    for (;;) {
        const wchar_t op = next(true);
        if (op != L'*' && op != L'/') {
            step_back();
            return left;
        }
        const auto right = factor();
        // Groups from the left as well: 8/4/2 is (8/4)/2 = 1.
        left = infix_node(op, *left, *right);
    }
}

std::unique_ptr<TrExpression> ExpressionParser::factor()
{
    switch (next(true)) {
    case L'"': return std::make_unique<TrConstantExpression<ExpressionString>>(VARIANT(BSTR(read_until(L'"'))));
    case L'(': {
        auto inner = sum();
        if (next(true) != L')')
            syntax_error(last_read_position());
        return inner;
    }
    case L'+': {
        // A sign takes just the next factor, so -2*3 is (-2)*3, while 2*-3 and --3 are accepted
        // too.
        const auto operand = factor();
        // The node leaves the value alone but still demands a numeric operand.
        return std::make_unique<SignNode<noop_helper>>(load_string(res::str::unary_plus), *operand);
    }
    case L'-': {
        const auto operand = factor();
        return std::make_unique<SignNode<negate_helper>>(load_string(res::str::unary_minus), *operand);
    }
    case L'[': return field_reference();
    default: break;
    }
    // The character belongs to a name or a number, and both of those read from their first
    // character on. Whatever is neither ends in number, which reports the syntax error.
    step_back();
    if (!at_end_ && is_letter(text_[position_]))
        return function_call();
    return number();
}

std::unique_ptr<TrExpression> ExpressionParser::field_reference()
{
    const std::wstring name = read_until(L']');
    // Missing fields matter only once a field is named, so an expression of constants and
    // functions parses without them.
    if (!fields_)
        _com_issue_errorex(E_POINTER, L"The expression names field \"" + name + L"\" but has no fields to find it in.");
    const long index = fields_->FindField(name);
    if (index < 0)
        throw TrExpression::UnknownFieldException(name);
    // The node is given the index and type as they are now, so the tree fits only rows with the
    // same field order.
    return std::make_unique<TrFieldExpression>(index, fields_->FieldType(index));
}

std::unique_ptr<TrExpression> ExpressionParser::function_call()
{
    std::wstring name;
    for (wchar_t c = next(false); is_letter(c) || is_digit(c); c = next(false))
        name += c;
    // Gives back the character that ended the name. White space may follow before the parenthesis,
    // but a name without one is an error, as the language has no bare names.
    step_back();
    if (next(true) != L'(')
        syntax_error(last_read_position());

    expression_arguments arguments;
    // Handles an empty list such as Today(). After a comma an argument is required: in Left([A],)
    // sum meets the closing parenthesis and fails.
    if (next(true) != L')') {
        step_back();
        for (;;) {
            arguments.push_back(sum());
            const wchar_t c = next(true);
            if (c == L')')
                break;
            if (c != L',')
                syntax_error(last_read_position());
        }
    }
    // The name is looked up only now, so a syntax error within the arguments is reported ahead of
    // an unknown function.
    return expression_function(name).factory(name, arguments);
}

std::unique_ptr<TrExpression> ExpressionParser::number()
{
    // Digits with an optional "." and fraction, then an optional exponent;
    // no sign (that is an operator), no hexadecimal, no locale.
    const int length = static_cast<int>(text_.size());
    const int start = position_;
    int end = start;
    while (end < length && is_digit(text_[end]))
        ++end;
    // Digits on either side of the point are enough: 5. and .5 are numbers, a lone point is not.
    bool has_digits = end > start;
    if (end < length && text_[end] == L'.') {
        const int fraction = ++end;
        while (end < length && is_digit(text_[end]))
            ++end;
        has_digits = has_digits || end > fraction;
    }
    if (!has_digits)
        syntax_error(start);
    if (end < length && (text_[end] == L'e' || text_[end] == L'E')) {
        int exponent = end + 1;
        if (exponent < length && (text_[exponent] == L'+' || text_[exponent] == L'-'))
            ++exponent;
        const int first_digit = exponent;
        while (exponent < length && is_digit(text_[exponent]))
            ++exponent;
        // The exponent counts only if it has digits: 2e+3 is 2000, whereas 2e ends after the 2 and
        // leaves the e to the caller, where it becomes a syntax error.
        if (exponent > first_digit)
            end = exponent;
    }
    position_ = end;
    const double value = decimal_value(text_.substr(start, end - start));
    return std::make_unique<TrConstantExpression<ExpressionNumeric>>(VARIANT(value));
}

}  // namespace velkor

std::unique_ptr<velkor::TrExpression> parse_expression(const std::wstring& text, const velkor::ExpressionFields* fields)
{
    return velkor::ExpressionParser(text, fields).parse();
}

std::unique_ptr<velkor::TrExpression> parse_expression(const std::wstring& text, IFields* fields)
{
    // The cast picks the other overload; a plain nullptr would fit both.
    if (!fields)
        return parse_expression(text, static_cast<const velkor::ExpressionFields*>(nullptr));
    // The adapter lives only for this call, which is enough because field nodes are built from an
    // index and a type code, not from the collection.
    const velkor::TableExpressionFields table_fields{IFieldsPtr(fields)};
    return parse_expression(text, &table_fields);
}
