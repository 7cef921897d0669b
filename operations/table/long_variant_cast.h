#pragma once
// Reading a VARIANT as a whole number, for sums of integer fields.
#include "operations/expression/variant_cast.h"

namespace utils {

// VT_I8 as it is; any other value changed to VT_I8 (64 bits, a fraction
// rounds). Throws bad_variant_cast when the change fails.
template <>
long variant_cast<long>(const VARIANT& value);

}  // namespace utils
