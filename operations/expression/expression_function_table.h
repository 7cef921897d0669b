#pragma once
// The built-in functions of the expression language, in one constant table
// ended by an entry whose name is null.
#include <memory>
#include <string>
#include <vector>

#include "operations/expression/tr_expression.h"

using expression_arguments = std::vector<std::unique_ptr<velkor::TrExpression>>;

// Builds a function's node from the name as written and the argument trees
// (borrowed: the node keeps clones). Throws
// TrExpression::InvalidArgumentsNumberException for a wrong count and
// TrExpression::TypeMismatchException for an argument of the wrong type.
using expression_factory = std::unique_ptr<velkor::TrExpression> (*)(const std::wstring& name,
                                                                     const expression_arguments& arguments);

struct expression_function_entry {
    const wchar_t* name;  // spelled exactly (case-sensitive) by a call
    expression_factory factory;
    int category;  // 1 Number, 2 String, 3 Date, 4 Geometry
    int argument_count;
    const char* help;  // RTF fragment: signature in bold, then the description
};

extern const expression_function_entry expression_function_table[];

namespace velkor {

struct expression_function_help {
    int argument_count;
    const char* help;
};

// The entry of that exact name; TrExpression::UnknownFunctionException
// when there is none.
const expression_function_entry& expression_function(const std::wstring& name);
// Its argument count and help text.
expression_function_help expression_function_info(const wchar_t* name);
// The entries of one category in table order; empty for another code.
std::vector<const expression_function_entry*> expression_functions_by_category(int category);

}  // namespace velkor
