/*
 * Implements the typed reads of a value, the factories for types that share a C++ type, and the
 * step from a reference to its target. The typed reads go through stored(), which compares the
 * type code before it touches the std::variant, so a wrong read surfaces as a _com_error and not
 * as std::bad_variant_access. Several codes share one storage alternative (VT_I4, VT_CY and
 * VT_BOOL all sit in an int64), so the code alone decides what a value is. The factories build on
 * that: they construct a value first and then replace its code.
 */
#include "platform/com/variant.h"

#include "platform/com/com_error.h"

namespace {

[[noreturn]] void wrong_type(VARTYPE actual, VARTYPE expected)
{
    _com_issue_errorex(DISP_E_TYPEMISMATCH,
                       L"The value has VARIANT type " + std::to_wstring(actual) + L", not " +
                           std::to_wstring(expected) + L".");
}

}  // namespace

template <class T>
const T& VARIANT::stored(VARTYPE expected) const
{
    // The codes must be equal; a value that would fit is not converted. llVal() on a VT_I4 value
    // fails although both types are held as int64.
    if (vt_ != expected)
        wrong_type(vt_, expected);
    return std::get<T>(value_);
}

VARIANT VARIANT::make_null() noexcept
{
    VARIANT v;
    v.vt_ = VT_NULL;
    return v;
}

VARIANT VARIANT::make_int(int value) noexcept
{
    // The constructor already stores the int as the int64 that intVal() reads, but with the code
    // VT_I4, which the next line replaces.
    VARIANT v(value);
    v.vt_ = VT_INT;
    return v;
}

VARIANT VARIANT::make_uint(unsigned value) noexcept
{
    VARIANT v(value);
    v.vt_ = VT_UINT;
    return v;
}

VARIANT VARIANT::make_date(DATE value) noexcept
{
    VARIANT v(value);
    v.vt_ = VT_DATE;
    return v;
}

VARIANT VARIANT::make_currency(CY value) noexcept
{
    VARIANT v(value.int64);
    v.vt_ = VT_CY;
    return v;
}

VARIANT VARIANT::make_error(SCODE value) noexcept
{
    VARIANT v(value);
    v.vt_ = VT_ERROR;
    return v;
}

std::int8_t VARIANT::cVal() const
{
    // The cast back loses nothing, because a VT_I1 value was widened from an int8_t when it was
    // constructed. The other narrowing reads below rest on the same rule.
    return static_cast<std::int8_t>(stored<std::int64_t>(VT_I1));
}
std::uint8_t VARIANT::bVal() const
{
    return static_cast<std::uint8_t>(stored<std::uint64_t>(VT_UI1));
}
std::int16_t VARIANT::iVal() const
{
    return static_cast<std::int16_t>(stored<std::int64_t>(VT_I2));
}
std::uint16_t VARIANT::uiVal() const
{
    return static_cast<std::uint16_t>(stored<std::uint64_t>(VT_UI2));
}
std::int32_t VARIANT::lVal() const
{
    return static_cast<std::int32_t>(stored<std::int64_t>(VT_I4));
}
std::uint32_t VARIANT::ulVal() const
{
    return static_cast<std::uint32_t>(stored<std::uint64_t>(VT_UI4));
}
std::int64_t VARIANT::llVal() const
{
    return stored<std::int64_t>(VT_I8);
}
std::uint64_t VARIANT::ullVal() const
{
    return stored<std::uint64_t>(VT_UI8);
}
int VARIANT::intVal() const
{
    return static_cast<int>(stored<std::int64_t>(VT_INT));
}
unsigned VARIANT::uintVal() const
{
    return static_cast<unsigned>(stored<std::uint64_t>(VT_UINT));
}
float VARIANT::fltVal() const
{
    return static_cast<float>(stored<double>(VT_R4));
}
double VARIANT::dblVal() const
{
    return stored<double>(VT_R8);
}
CY VARIANT::cyVal() const
{
    return CY{stored<std::int64_t>(VT_CY)};
}
DATE VARIANT::date() const
{
    return stored<double>(VT_DATE);
}
const BSTR& VARIANT::bstrVal() const
{
    // The reference points into this value, so it must not be used after the value is changed or
    // destroyed.
    return stored<BSTR>(VT_BSTR);
}
VARIANT_BOOL VARIANT::boolVal() const
{
    return static_cast<VARIANT_BOOL>(stored<std::int64_t>(VT_BOOL));
}
SCODE VARIANT::scode() const
{
    return static_cast<SCODE>(stored<std::int64_t>(VT_ERROR));
}
IUnknownPtr VARIANT::punkVal() const
{
    return stored<IUnknownPtr>(VT_UNKNOWN);
}
IDispatchPtr VARIANT::pdispVal() const
{
    return IDispatchPtr(stored<IUnknownPtr>(VT_DISPATCH));
}
const std::vector<std::uint8_t>& VARIANT::parray() const
{
    return stored<std::vector<std::uint8_t>>(VT_ARRAY | VT_UI1);
}

VARIANT VARIANT::deref() const
{
    if (!(vt_ & VT_BYREF))
        return *this;
    // Only by_reference() sets VT_BYREF, and it stores a void* with it, so this std::get finds its
    // alternative.
    void* target = std::get<void*>(value_);
    // Without the flag the code names the target's type: a referenced double has 0x4005, which
    // leaves 5, VT_R8.
    switch (vt_ & ~VT_BYREF) {
    // Follows one level only. When the target is itself a reference, the copy returned is still
    // VT_BYREF.
    case VT_VARIANT: return *static_cast<const VARIANT*>(target);
    case VT_BSTR: return VARIANT(*static_cast<const BSTR*>(target));
    case VT_R8: return VARIANT(*static_cast<const double*>(target));
    case VT_R4: return VARIANT(*static_cast<const float*>(target));
    case VT_I1: return VARIANT(*static_cast<const std::int8_t*>(target));
    case VT_UI1: return VARIANT(*static_cast<const std::uint8_t*>(target));
    case VT_I2: return VARIANT(*static_cast<const std::int16_t*>(target));
    case VT_UI2: return VARIANT(*static_cast<const std::uint16_t*>(target));
    case VT_I4: return VARIANT(*static_cast<const std::int32_t*>(target));
    case VT_UI4: return VARIANT(*static_cast<const std::uint32_t*>(target));
    case VT_I8: return VARIANT(*static_cast<const std::int64_t*>(target));
    case VT_UI8: return VARIANT(*static_cast<const std::uint64_t*>(target));
    default: _com_issue_errorex(DISP_E_BADVARTYPE, L"Unsupported by-reference VARIANT type.");
    }
}
