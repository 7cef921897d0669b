#include "operations/expression/tr_expression_exceptions.h"

#include "core/resource_text.h"
#include "operations/expression/expression_string_ids.h"
#include "operations/expression/expression_type.h"

namespace velkor {

std::wstring TrExpression::SyntaxErrorException::what() const
{
    return load_string(expression_strings::SyntaxError);
}

std::wstring TrExpression::UnknownFieldException::what() const
{
    return format_string_1(expression_strings::UnknownField, name_);
}

std::wstring TrExpression::UnsupportedFieldTypeException::what() const
{
    return load_string(expression_strings::UnsupportedFieldType);
}

std::wstring TrExpression::UnknownFunctionException::what() const
{
    return format_string_1(expression_strings::UnknownFunction, name_);
}

std::wstring TrExpression::InvalidArgumentsNumberException::what() const
{
    return format_string_1(expression_strings::InvalidArgumentsNumber, name_);
}

std::wstring TrExpression::TypeMismatchException::what() const
{
    return format_string_2(expression_strings::TypeMismatchHead, operation_, std::to_wstring(argument_)) +
           format_string_2(expression_strings::TypeMismatchTail, expression_type_name(found_),
                           expression_type_name(expected_));
}

}  // namespace velkor
