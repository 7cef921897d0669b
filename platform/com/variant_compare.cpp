// VarCmp: the order of two VARIANT values.
#include "platform/com/variant.h"
#include "platform/com/variant_number.h"

namespace {

using com::detail::VariantNumber;

// VarCmp settles mixed pairs by kind alone and reads the values only when both sides can be
// compared as numbers or as texts.
enum class Kind { Empty, Number, Text, Other };

Kind kind_of(const VARIANT& v)
{
    switch (v.vt()) {
    case VT_EMPTY: return Kind::Empty;
    case VT_BSTR: return Kind::Text;
    case VT_I1:
    case VT_I2:
    case VT_I4:
    case VT_I8:
    case VT_INT:
    case VT_BOOL:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_UI8:
    case VT_UINT:
    case VT_R4:
    case VT_R8:
    case VT_DATE:
    case VT_CY: return Kind::Number;
    // Errors, objects and arrays end here, and so does VT_NULL, which VarCmp therefore has to
    // handle earlier.
    default: return Kind::Other;
    }
}

template <class T>
HRESULT order(const T& left, const T& right)
{
    return left < right ? VARCMP_LT : right < left ? VARCMP_GT : VARCMP_EQ;
}

// Whole numbers (and currency) exactly, in units of 1/10,000.
__int128 scaled(const VariantNumber& n)
{
    // A uint64 times 10,000 needs up to 78 bits, hence the 128-bit type. Currency already carries
    // the factor: a VT_CY holding 25000 (2.5) stays 25000 and compares as greater than a VT_I4 of
    // 2, which becomes 20000.
    switch (n.kind) {
    case VariantNumber::Signed: return __int128{n.whole} * 10000;
    case VariantNumber::Unsigned: return static_cast<__int128>(n.positive) * 10000;
    default: return n.whole;
    }
}

HRESULT compare_numbers(const VARIANT& left, const VARIANT& right)
{
    VariantNumber a, b;
    // The results need no check: VarCmp passes only empty and numeric values, and number_of() has
    // a reading for these.
    com::detail::number_of(left, a);
    com::detail::number_of(right, b);
    if (a.kind != VariantNumber::Real && b.kind != VariantNumber::Real)
        return order(scaled(a), scaled(b));
    return order(com::detail::real_of(a), com::detail::real_of(b));
}

}  // namespace

HRESULT VarCmp(const VARIANT& left_value, const VARIANT& right_value, LCID, unsigned long) noexcept
{
    try {
        const VARIANT left = left_value.deref();
        const VARIANT right = right_value.deref();
        // Must come before the test for Kind::Other, which would turn a null into a type mismatch.
        if (left.vt() == VT_NULL || right.vt() == VT_NULL)
            return VARCMP_NULL;
        const Kind a = kind_of(left);
        const Kind b = kind_of(right);
        if (a == Kind::Other || b == Kind::Other)
            return DISP_E_TYPEMISMATCH;
        if (a == Kind::Text || b == Kind::Text) {
            // The text is not parsed, so the number 5 is less than the string "3".
            if (a == Kind::Number)
                return VARCMP_LT;
            if (b == Kind::Number)
                return VARCMP_GT;
            return order(a == Kind::Text ? left.bstrVal() : BSTR(), b == Kind::Text ? right.bstrVal() : BSTR());
        }
        return compare_numbers(left, right);
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}
