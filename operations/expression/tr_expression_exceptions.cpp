/*
 * Turns the data carried by each expression error into display text taken from the string
 * resources.
 */
#include "operations/expression/tr_expression_exceptions.h"

#include "core/resource_text.h"
#include "operations/expression/expression_type.h"
#include "res/string_ids.h"

namespace velkor {

std::wstring TrExpression::SyntaxErrorException::what() const
{
    // The position is not part of the text; a caller that wants to show it reads position().
    return load_string(res::str::syntax_error);
}

std::wstring TrExpression::UnknownFieldException::what() const
{
    return format_string_1(res::str::unknown_field, name_);
}

std::wstring TrExpression::UnsupportedFieldTypeException::what() const
{
    return load_string(res::str::unsupported_field_type);
}

std::wstring TrExpression::UnknownFunctionException::what() const
{
    return format_string_1(res::str::unknown_function, name_);
}

std::wstring TrExpression::InvalidArgumentsNumberException::what() const
{
    return format_string_1(res::str::invalid_arguments_number, name_);
}

// Four values are spread over two templates of two each. The tail takes the found type before the
// expected one, the reverse of the constructor's order.
std::wstring TrExpression::TypeMismatchException::what() const
{
    return format_string_2(res::str::type_mismatch_head, operation_, std::to_wstring(argument_)) +
        format_string_2(res::str::type_mismatch_tail, expression_type_name(found_), expression_type_name(expected_));
}

}  // namespace velkor
