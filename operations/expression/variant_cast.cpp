/*
 * Converts VARIANTs to C++ values, skipping the platform conversion when a number already has the
 * wanted type.
 */
#include "operations/expression/variant_cast.h"

#include "core/value_text.h"

namespace utils {
namespace {

// Converts into a separate VARIANT, so the source stays unchanged. The failure code is dropped:
// every failure becomes bad_variant_cast.
VARIANT changed(const VARIANT& value, VARTYPE vt)
{
    VARIANT result;
    if (FAILED(VariantChangeType(result, value, 0, vt)))
        throw bad_variant_cast();
    return result;
}

}  // namespace

template <>
double variant_cast<double>(const VARIANT& value)
{
    return value.vt() == VT_R8 ? value.dblVal() : changed(value, VT_R8).dblVal();
}

template <>
unsigned variant_cast<unsigned>(const VARIANT& value)
{
    return value.vt() == VT_UI4 ? value.ulVal() : changed(value, VT_UI4).ulVal();
}

template <>
std::wstring variant_cast<std::wstring>(const VARIANT& value)
{
    return variant_to_bstr(value);
}

}  // namespace utils
