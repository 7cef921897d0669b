#pragma once
// The platform's self-describing value: a type code (VT_...) and a value of
// that type. Copying copies the value (an object gets one more reference);
// reading a value as another type fails with DISP_E_TYPEMISMATCH; changing
// the type follows the conversion rules in variant_conversion.cpp.
#include <concepts>
#include <cstdint>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/com/bstr.h"
#include "platform/com/com_ptr.h"
#include "platform/com/dispatch.h"
#include "platform/com/hresult.h"
#include "platform/com/ole_date.h"

using VARTYPE = std::uint16_t;

enum VARENUM : VARTYPE {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_CY = 6,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_UI8 = 21,
    VT_INT = 22,
    VT_UINT = 23,
    VT_BLOB_OBJECT = 70,
    VT_ARRAY = 0x2000,
    VT_BYREF = 0x4000,
    VT_TYPEMASK = 0x0FFF,
};

using VARIANT_BOOL = std::int16_t;
inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;
using SCODE = std::int32_t;

// Currency: the amount times 10,000.
struct CY {
    std::int64_t int64 = 0;
    friend bool operator==(const CY&, const CY&) = default;
};

// Results of VarCmp.
inline constexpr HRESULT VARCMP_LT = 0;
inline constexpr HRESULT VARCMP_EQ = 1;
inline constexpr HRESULT VARCMP_GT = 2;
inline constexpr HRESULT VARCMP_NULL = 3;

// Locale ids that callers pass; conversions here use one fixed form for all.
using LCID = std::uint32_t;
inline constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
inline constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;

class VARIANT {
public:
    VARIANT() noexcept = default;  // VT_EMPTY

    // Integers by size and sign: VT_I1/I2/I4/I8, VT_UI1/UI2/UI4/UI8. VT_INT,
    // VT_UINT and the other types sharing a C++ type come from make_...
    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, wchar_t> &&
             !std::same_as<T, char8_t> && !std::same_as<T, char16_t> && !std::same_as<T, char32_t>) VARIANT(T value)
    noexcept : vt_(integer_type<T>())
    {
        if constexpr (std::is_signed_v<T>)
            value_ = static_cast<std::int64_t>(value);
        else
            value_ = static_cast<std::uint64_t>(value);
    }
    VARIANT(bool value) noexcept : vt_(VT_BOOL), value_(std::int64_t{value ? VARIANT_TRUE : VARIANT_FALSE}) {}
    VARIANT(float value) noexcept : vt_(VT_R4), value_(double{value}) {}
    VARIANT(double value) noexcept : vt_(VT_R8), value_(value) {}
    VARIANT(BSTR text) noexcept : vt_(VT_BSTR), value_(std::move(text)) {}
    // A null pointer gives the empty string.
    VARIANT(const wchar_t* text) : vt_(VT_BSTR), value_(BSTR(text ? text : L"")) {}
    // VT_DISPATCH for pointers of IDispatch (or an interface derived from
    // it), VT_UNKNOWN for all others. The pointer may be null.
    template <class I>
    VARIANT(const com::ptr<I>& object)
    noexcept : vt_(std::is_base_of_v<IDispatch, I> ? VT_DISPATCH : VT_UNKNOWN), value_(IUnknownPtr(object))
    {
    }
    // A one-dimensional byte array, lower bound 0 (VT_ARRAY | VT_UI1).
    VARIANT(std::vector<std::uint8_t> bytes) noexcept : vt_(VT_ARRAY | VT_UI1), value_(std::move(bytes)) {}

    VARIANT(char) = delete;
    VARIANT(wchar_t) = delete;
    // Other pointers would silently become VT_BOOL.
    template <class T>
    requires(!std::is_same_v<std::remove_cv_t<T>, wchar_t>) VARIANT(T*)
    = delete;

    static VARIANT make_null() noexcept;
    static VARIANT make_int(int value) noexcept;
    static VARIANT make_uint(unsigned value) noexcept;
    static VARIANT make_date(DATE value) noexcept;
    static VARIANT make_currency(CY value) noexcept;
    static VARIANT make_error(SCODE value) noexcept;

    // VT_BYREF with the type of *target; the target must outlive the value.
    // T is one of the integer types, float, double, BSTR or VARIANT.
    template <class T>
    static VARIANT by_reference(T* target) noexcept
    {
        VARIANT v;
        v.vt_ = static_cast<VARTYPE>(VT_BYREF | referenced_type<T>());
        v.value_ = static_cast<void*>(target);
        return v;
    }

    VARTYPE vt() const noexcept { return vt_; }

    // Reads the value; the type must be exactly the one named.
    std::int8_t cVal() const;
    std::uint8_t bVal() const;
    std::int16_t iVal() const;
    std::uint16_t uiVal() const;
    std::int32_t lVal() const;
    std::uint32_t ulVal() const;
    std::int64_t llVal() const;
    std::uint64_t ullVal() const;
    int intVal() const;
    unsigned uintVal() const;
    float fltVal() const;
    double dblVal() const;
    CY cyVal() const;
    DATE date() const;
    const BSTR& bstrVal() const;
    VARIANT_BOOL boolVal() const;
    SCODE scode() const;
    IUnknownPtr punkVal() const;
    IDispatchPtr pdispVal() const;
    const std::vector<std::uint8_t>& parray() const;  // VT_ARRAY | VT_UI1

    // The value a VT_BYREF points to, as a value of its own; other values
    // are returned as they are.
    VARIANT deref() const;

    void Clear() noexcept { *this = VARIANT(); }

    // Changes this value (or, given a source, the source's value into this
    // one) to type vt. Raises _com_error: DISP_E_TYPEMISMATCH for a value
    // without that form (VT_NULL, objects, arrays, text that is no number),
    // DISP_E_OVERFLOW for a number out of the type's range.
    void ChangeType(VARTYPE vt, const VARIANT* source = nullptr);

    friend bool operator==(const VARIANT&, const VARIANT&) = default;

private:
    template <class T>
    static constexpr VARTYPE integer_type()
    {
        constexpr bool is_signed = std::is_signed_v<T>;
        if constexpr (sizeof(T) == 1)
            return is_signed ? VT_I1 : VT_UI1;
        else if constexpr (sizeof(T) == 2)
            return is_signed ? VT_I2 : VT_UI2;
        else if constexpr (sizeof(T) == 4)
            return is_signed ? VT_I4 : VT_UI4;
        else
            return is_signed ? VT_I8 : VT_UI8;
    }
    template <class T>
    static constexpr VARTYPE referenced_type()
    {
        if constexpr (std::is_same_v<T, VARIANT>)
            return VT_VARIANT;
        else if constexpr (std::is_same_v<T, BSTR>)
            return VT_BSTR;
        else if constexpr (std::is_same_v<T, double>)
            return VT_R8;
        else if constexpr (std::is_same_v<T, float>)
            return VT_R4;
        else {
            static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>, "no VARIANT type for this target");
            return integer_type<T>();
        }
    }

    template <class T>
    const T& stored(VARTYPE expected) const;

    VARTYPE vt_ = VT_EMPTY;
    // Signed integers, BOOL, ERROR and CY as int64; unsigned as uint64;
    // R4, R8 and DATE as double; a VT_BYREF target as void*.
    std::variant<std::monostate, std::int64_t, std::uint64_t, double, BSTR, IUnknownPtr, std::vector<std::uint8_t>,
                 void*>
        value_;
};

using _variant_t = VARIANT;

// Converts source into dest as type vt; S_OK or the failure (as ChangeType).
// dest and source may be the same object. flags and the locale are ignored:
// there is one text form of numbers and dates.
HRESULT VariantChangeType(VARIANT& dest, const VARIANT& source, unsigned short flags, VARTYPE vt) noexcept;

// Orders two values: VARCMP_NULL when either is VT_NULL; numbers (booleans,
// dates and currency included) by value; strings by their code points;
// VT_EMPTY as 0 or the empty string; a number is less than a string.
// DISP_E_TYPEMISMATCH for objects, arrays and errors.
HRESULT VarCmp(const VARIANT& left, const VARIANT& right, LCID lcid = LOCALE_USER_DEFAULT,
               unsigned long flags = 0) noexcept;

// The date of a text in the fixed form ("YYYY-MM-DD", "HH:MM:SS" or both);
// DISP_E_TYPEMISMATCH for other text.
HRESULT VarDateFromStr(const BSTR& text, LCID lcid, unsigned long flags, DATE& out) noexcept;
