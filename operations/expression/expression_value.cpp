/*
 * Turns operand VARIANTs into the C++ parameter types of value functions, and wraps a geometry
 * result back into a VARIANT.
 */
#include "operations/expression/expression_value.h"

#include "operations/expression/variant_cast.h"
#include "platform/geometry/igeometry.h"

namespace velkor {

template <>
double expression_argument<double>(const VARIANT& value)
{
    return utils::variant_cast<double>(value);
}

template <>
unsigned expression_argument<unsigned>(const VARIANT& value)
{
    return utils::variant_cast<unsigned>(value);
}

template <>
std::wstring expression_argument<std::wstring>(const VARIANT& value)
{
    return utils::variant_cast<std::wstring>(value);
}

template <>
Date expression_argument<Date>(const VARIANT& value)
{
    if (value.vt() == VT_DATE)
        return Date(value.date());
    // Values of other types, such as text, go through COM's conversion; its failure code becomes
    // the exception that the other conversions raise.
    VARIANT date;
    if (FAILED(VariantChangeType(date, value, 0, VT_DATE)))
        throw utils::bad_variant_cast();
    return Date(date.date());
}

template <>
IGeometryPtr expression_argument<IGeometryPtr>(const VARIANT& value)
{
    // The tag is tested before the pointer is read, so VT_NULL throws instead of becoming a null
    // geometry.
    if (value.vt() != VT_UNKNOWN)
        throw utils::bad_variant_cast();
    return IGeometryPtr(value.punkVal());
}

VARIANT expression_result(const IGeometryPtr& value) noexcept
{
    return VARIANT(IUnknownPtr(value));
}

}  // namespace velkor
