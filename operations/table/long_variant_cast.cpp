/*
 * Reads a 64-bit value directly and converts any other into a separate VARIANT, so the caller's
 * value keeps its type.
 */
#include "operations/table/long_variant_cast.h"

#include <cstdint>

namespace utils {

static_assert(sizeof(long) == sizeof(std::int64_t), "sums are added in 64 bits");

template <>
long variant_cast<long>(const VARIANT& value)
{
    if (value.vt() == VT_I8)
        return static_cast<long>(value.llVal());
    VARIANT changed;
    if (FAILED(VariantChangeType(changed, value, 0, VT_I8)))
        throw bad_variant_cast();
    return static_cast<long>(changed.llVal());
}

}  // namespace utils
