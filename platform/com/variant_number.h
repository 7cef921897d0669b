#pragma once
// The numeric reading of a VARIANT shared by type changes and comparisons.
// Internal to the VARIANT implementation.
#include <cstdint>

#include "platform/com/hresult.h"

class VARIANT;

namespace com::detail {

struct VariantNumber {
    enum Kind { Signed, Unsigned, Currency, Real };
    Kind kind = Signed;
    std::int64_t whole = 0;  // Signed, and Currency (times 10,000)
    std::uint64_t positive = 0;  // Unsigned
    double real = 0;  // Real
};

// The number a value stands for: VT_EMPTY is 0; integers, booleans, errors
// excluded, currency, floats and dates are their values; text is parsed in
// the fixed form. DISP_E_TYPEMISMATCH for anything else (VT_NULL included).
HRESULT number_of(const VARIANT& value, VariantNumber& out) noexcept;

// The whole number nearest to n (ties to even), when it lies in [lo, hi].
HRESULT rounded(const VariantNumber& n, __int128 lo, __int128 hi, __int128& out) noexcept;

// n as a double (or, for the comparison of large integers, long double).
long double real_of(const VariantNumber& n) noexcept;

}  // namespace com::detail
