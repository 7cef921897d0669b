/*
 * Reduces a VARIANT to one of four number forms, from which callers take either a whole number
 * within bounds or a floating value. number_of() sets the kind together with the member that
 * belongs to it, and rounded() and real_of() pick the member by that kind, so the two must stay in
 * step. Integers and currency are kept as integers, which spares large 64-bit values a detour
 * through double.
 */
#include "platform/com/variant_number.h"

#include <cmath>

#include "platform/com/number_text.h"
#include "platform/com/text_encoding.h"
#include "platform/com/variant.h"

namespace com::detail {
namespace {

double round_half_even(double value)
{
    // floor() goes down for negative values too, so one tie rule serves both signs: -2.5 gives
    // below -3 and diff 0.5, and as -3 is odd the result is -2.
    const double below = std::floor(value);
    const double diff = value - below;
    if (diff > 0.5)
        return below + 1;
    if (diff < 0.5)
        return below;
    return std::fmod(below, 2.0) == 0 ? below : below + 1;
}

__int128 round_currency(std::int64_t scaled)
{
    // Division truncates toward zero and rest takes the sign of scaled, so rounding moves away
    // from zero by direction. 25000 stays at 2, since 2 is even; -35000 gives -3 with rest -5000
    // and moves to -4.
    __int128 whole = scaled / 10000;
    const std::int64_t rest = scaled % 10000;
    const std::int64_t magnitude = rest < 0 ? -rest : rest;
    const int direction = rest < 0 ? -1 : 1;
    if (magnitude > 5000 || (magnitude == 5000 && whole % 2 != 0))
        whole += direction;
    return whole;
}

}  // namespace

HRESULT number_of(const VARIANT& value, VariantNumber& out) noexcept
{
    // Clears what an earlier use left in out. The signed cases below depend on it, as they set
    // whole but not kind.
    out = VariantNumber{};
    try {
        switch (value.vt()) {
        case VT_EMPTY: out.kind = VariantNumber::Signed; return S_OK;
        case VT_I1: out.whole = value.cVal(); return S_OK;
        case VT_I2: out.whole = value.iVal(); return S_OK;
        case VT_I4: out.whole = value.lVal(); return S_OK;
        case VT_I8: out.whole = value.llVal(); return S_OK;
        case VT_INT: out.whole = value.intVal(); return S_OK;
        // True counts as -1, the value of VARIANT_TRUE, and not as 1.
        case VT_BOOL: out.whole = value.boolVal(); return S_OK;
        case VT_UI1: out.kind = VariantNumber::Unsigned, out.positive = value.bVal(); return S_OK;
        case VT_UI2: out.kind = VariantNumber::Unsigned, out.positive = value.uiVal(); return S_OK;
        case VT_UI4: out.kind = VariantNumber::Unsigned, out.positive = value.ulVal(); return S_OK;
        case VT_UI8: out.kind = VariantNumber::Unsigned, out.positive = value.ullVal(); return S_OK;
        case VT_UINT: out.kind = VariantNumber::Unsigned, out.positive = value.uintVal(); return S_OK;
        case VT_CY: out.kind = VariantNumber::Currency, out.whole = value.cyVal().int64; return S_OK;
        case VT_R4: out.kind = VariantNumber::Real, out.real = value.fltVal(); return S_OK;
        case VT_R8: out.kind = VariantNumber::Real, out.real = value.dblVal(); return S_OK;
        case VT_DATE: out.kind = VariantNumber::Real, out.real = value.date(); return S_OK;
        case VT_BSTR: {
            const std::string text = utf8_from_wide(value.bstrVal());
            // The integer form is tried first to keep long numbers exact: "9007199254740993" is
            // 2^53 + 1, which a double cannot hold.
            if (const auto whole = parse_integer(text)) {
                out.whole = *whole;
                return S_OK;
            }
            if (const auto real = parse_number(text)) {
                out.kind = VariantNumber::Real, out.real = *real;
                return S_OK;
            }
            return DISP_E_TYPEMISMATCH;
        }
        default: return DISP_E_TYPEMISMATCH;
        }
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

HRESULT rounded(const VariantNumber& n, __int128 lo, __int128 hi, __int128& out) noexcept
{
    switch (n.kind) {
    case VariantNumber::Signed: out = n.whole; break;
    case VariantNumber::Unsigned: out = n.positive; break;
    case VariantNumber::Currency: out = round_currency(n.whole); break;
    case VariantNumber::Real: {
        // Beyond 2^64 no target type holds the value; the bound also keeps the cast defined.
        if (!std::isfinite(n.real) || std::fabs(n.real) >= 18446744073709551616.0)
            return DISP_E_OVERFLOW;
        out = static_cast<__int128>(round_half_even(n.real));
        break;
    }
    }
    // The range applies to the rounded number: with an upper bound of 255, 255.4 passes as 255,
    // but 255.5 is a tie that goes to 256 and overflows. out is already written by then, so it
    // counts only with S_OK.
    return out < lo || out > hi ? DISP_E_OVERFLOW : S_OK;
}

long double real_of(const VariantNumber& n) noexcept
{
    switch (n.kind) {
    case VariantNumber::Signed: return static_cast<long double>(n.whole);
    case VariantNumber::Unsigned: return static_cast<long double>(n.positive);
    // Takes the factor out again: 12500 becomes 1.25.
    case VariantNumber::Currency: return static_cast<long double>(n.whole) / 10000;
    case VariantNumber::Real: return n.real;
    }
    return 0;
}

}  // namespace com::detail
