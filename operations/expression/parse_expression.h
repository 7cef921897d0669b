#pragma once
// Parsing a calculated-field expression into a typed tree bound to one
// field collection.
#include <cstddef>
#include <memory>
#include <string>

#include "operations/expression/tr_expression.h"

class IFields;

namespace velkor {
class ExpressionFields;
}

// The root of the tree; never null. Failures throw the TrExpression
// exceptions (a syntax error carries the 0-based index of the offending
// character), _com_error E_POINTER when the text names a field and `fields`
// is null, and any _com_error of the field collection. `fields` is borrowed
// for the call.
std::unique_ptr<velkor::TrExpression> parse_expression(const std::wstring& text,
                                                       const velkor::ExpressionFields* fields);

// The same against a table's field collection (null allowed, as above).
std::unique_ptr<velkor::TrExpression> parse_expression(const std::wstring& text, IFields* fields);
// Without fields: a text that names a field fails with E_POINTER.
inline std::unique_ptr<velkor::TrExpression> parse_expression(const std::wstring& text, std::nullptr_t)
{
    return parse_expression(text, static_cast<const velkor::ExpressionFields*>(nullptr));
}
