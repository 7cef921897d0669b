#pragma once
// How operation nodes read their operands as C++ values and wrap the result
// of a value function back into a VARIANT.
#include <string>
#include <type_traits>

#include "operations/expression/date.h"
#include "operations/expression/expression_type.h"
#include "platform/com/variant.h"
#include "platform/geometry/fwd.h"

namespace velkor {

// The expression type that a value function's parameter or result type stands for.
template <class T>
struct expression_type_of;
template <>
struct expression_type_of<double> : std::integral_constant<int, ExpressionNumeric> {
};
template <>
struct expression_type_of<unsigned> : std::integral_constant<int, ExpressionNumeric> {
};
template <>
struct expression_type_of<std::wstring> : std::integral_constant<int, ExpressionString> {
};
template <>
struct expression_type_of<Date> : std::integral_constant<int, ExpressionDate> {
};
template <>
struct expression_type_of<IGeometryPtr> : std::integral_constant<int, ExpressionGeometry> {
};

template <class T>
inline constexpr int expression_type_of_v = expression_type_of<std::remove_cvref_t<T>>::value;

// An operand value as a parameter type; utils::bad_variant_cast when the
// value has no such form.
template <class T>
T expression_argument(const VARIANT& value);
template <>
double expression_argument<double>(const VARIANT& value);
template <>
unsigned expression_argument<unsigned>(const VARIANT& value);
template <>
std::wstring expression_argument<std::wstring>(const VARIANT& value);
template <>
Date expression_argument<Date>(const VARIANT& value);
// The value must be VT_UNKNOWN; an object without IGeometry gives null.
template <>
IGeometryPtr expression_argument<IGeometryPtr>(const VARIANT& value);

// A value function's result as a VARIANT: VT_R8, VT_UINT, VT_BSTR, VT_DATE
// or VT_UNKNOWN.
inline VARIANT expression_result(double value) noexcept
{
    return VARIANT(value);
}
inline VARIANT expression_result(unsigned value) noexcept
{
    return VARIANT::make_uint(value);
}
inline VARIANT expression_result(std::wstring value) noexcept
{
    return VARIANT(BSTR(std::move(value)));
}
inline VARIANT expression_result(const Date& value) noexcept
{
    return VARIANT::make_date(value.value());
}
VARIANT expression_result(const IGeometryPtr& value) noexcept;

}  // namespace velkor
