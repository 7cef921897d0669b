#pragma once
// Reading a VARIANT as a C++ value, changing its type as the platform does.
#include <string>

#include "core/bad_variant_cast.h"
#include "platform/com/variant.h"

namespace utils {

// A VT_R8 value as it is; any other changed with VariantChangeType to VT_R8.
// Throws bad_variant_cast when the change fails.
template <class T>
T variant_cast(const VARIANT& value);

template <>
double variant_cast<double>(const VARIANT& value);
// VT_UI4 as it is; otherwise changed to VT_UI4 (a fraction rounds to a
// whole number; a negative or too large number fails).
template <>
unsigned variant_cast<unsigned>(const VARIANT& value);
// The text of the value after a change to VT_BSTR (numbers and dates in the
// fixed, locale-free form).
template <>
std::wstring variant_cast<std::wstring>(const VARIANT& value);

}  // namespace utils
