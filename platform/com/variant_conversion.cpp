// Type changes of VARIANT values (VariantChangeType). Numbers round to the
// nearest whole number with ties to even; a value outside the target's range
// is an overflow; text is read and written in the fixed locale-free form.
#include <cfloat>
#include <cmath>
#include <limits>

#include "platform/com/com_error.h"
#include "platform/com/number_text.h"
#include "platform/com/text_encoding.h"
#include "platform/com/variant.h"
#include "platform/com/variant_number.h"

namespace {

using com::detail::VariantNumber;

// Both limits form a half-open range in to_real(): 2958465.75 is accepted, 2958466.0 is an
// overflow.
constexpr double first_valid_date = -657434.0;
constexpr double after_last_valid_date = 2958466.0;

// Each char becomes one wchar_t, which is right for ASCII only; UTF-8 text with longer sequences
// would come out garbled.
BSTR widen_ascii(const std::string& text)
{
    return BSTR(text.begin(), text.end());
}

// Only text is folded, so word has to be given in lower case. Folding covers A to Z and does not
// depend on the locale.
bool equals_ignoring_case(std::wstring_view text, std::wstring_view word)
{
    if (text.size() != word.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        wchar_t c = text[i];
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
        if (c != word[i])
            return false;
    }
    return true;
}

std::wstring_view trim_blanks(std::wstring_view text)
{
    const auto first = text.find_first_not_of(L" \t");
    // Text of blanks alone has no first character to keep; without this exit, substr(npos) would
    // throw std::out_of_range.
    if (first == std::wstring_view::npos)
        return {};
    // The last position is inclusive, hence the + 1: for "  ab " first is 2, last is 3 and the
    // length is 2.
    return text.substr(first, text.find_last_not_of(L" \t") - first + 1);
}

// Exponents in capitals, as the platform writes them ("1E+20").
std::string number_text(double value, int significant_digits)
{
    std::string text = com::format_number(value, significant_digits);
    for (char& c : text)
        if (c == 'e')
            c = 'E';
    return text;
}

std::string currency_text(std::int64_t scaled)
{
    const bool negative = scaled < 0;
    // Negated in 128 bits, because the smallest int64 has no positive counterpart in 64 bits.
    const unsigned __int128 magnitude = negative ? -static_cast<__int128>(scaled) : scaled;
    std::string text = std::to_string(static_cast<std::uint64_t>(magnitude / 10000));
    std::string fraction = std::to_string(static_cast<unsigned>(magnitude % 10000));
    // The leading zeros keep the digits in their places: 10050 splits into 1 and 50, the 50
    // becomes "0050", and without its trailing zero the result is "1.005".
    fraction.insert(0, 4 - fraction.size(), '0');
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    if (!fraction.empty())
        text += '.' + fraction;
    // The sign is added last because the whole part can be 0 and would lose it: -5000 gives
    // "-0.5".
    return negative ? '-' + text : text;
}

HRESULT to_text(const VARIANT& source, VARIANT& out)
{
    switch (source.vt()) {
    case VT_EMPTY: out = VARIANT(BSTR()); return S_OK;
    // Seven digits keep the residue of the widening out of the text: 0.1f is about 0.10000000149
    // as a double.
    case VT_R4: out = VARIANT(widen_ascii(number_text(source.fltVal(), 7))); return S_OK;
    case VT_R8: out = VARIANT(widen_ascii(number_text(source.dblVal(), 15))); return S_OK;
    case VT_CY: out = VARIANT(widen_ascii(currency_text(source.cyVal().int64))); return S_OK;
    case VT_DATE: {
        const auto text = com::variant_date_text(source.date());
        if (!text)
            return DISP_E_OVERFLOW;
        out = VARIANT(widen_ascii(*text));
        return S_OK;
    }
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
    case VT_UINT: {
        // number_of() succeeds for each type in this group, so its result is not checked. A
        // boolean is written as its number, which gives "-1" for true and "0" for false.
        VariantNumber n;
        com::detail::number_of(source, n);
        out = VARIANT(n.kind == VariantNumber::Signed ? std::to_wstring(n.whole) : std::to_wstring(n.positive));
        return S_OK;
    }
    default: return DISP_E_TYPEMISMATCH;
    }
}

// Reads the source as a number, rounds it and checks it against the range of T. T alone cannot
// name the target, since VT_I4 and VT_INT share a C++ type, so vt is passed as well. A VT_R8 of
// 2.5 becomes 2 as VT_I2, while 300 overflows VT_UI1.
template <class T>
HRESULT to_whole(const VARIANT& source, VARIANT& out, VARTYPE vt)
{
    VariantNumber n;
    if (HRESULT hr = com::detail::number_of(source, n); FAILED(hr))
        return hr;
    __int128 value = 0;
    if (HRESULT hr = com::detail::rounded(n, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), value);
        FAILED(hr))
        return hr;
    // Through the constructor these two would get the codes VT_I4 and VT_UI4.
    if (vt == VT_INT)
        out = VARIANT::make_int(static_cast<int>(value));
    else if (vt == VT_UINT)
        out = VARIANT::make_uint(static_cast<unsigned>(value));
    else
        out = VARIANT(static_cast<T>(value));
    return S_OK;
}

HRESULT to_bool(const VARIANT& source, VARIANT& out)
{
    // The words are tried first. Other text goes on to the numeric reading below and fails there
    // when it is no number.
    if (source.vt() == VT_BSTR) {
        const std::wstring_view text = trim_blanks(source.bstrVal());
        if (equals_ignoring_case(text, L"true") || equals_ignoring_case(text, L"false")) {
            out = VARIANT(equals_ignoring_case(text, L"true"));
            return S_OK;
        }
    }
    VariantNumber n;
    if (HRESULT hr = com::detail::number_of(source, n); FAILED(hr))
        return hr;
    // Tested without rounding, so 0.25 is true although the same value becomes 0 as an integer
    // type.
    out = VARIANT(com::detail::real_of(n) != 0);
    return S_OK;
}

HRESULT to_real(const VARIANT& source, VARIANT& out, VARTYPE vt)
{
    // Text becomes a date only through the date form; when that fails, there is no second attempt
    // to read it as a number.
    if (vt == VT_DATE && source.vt() == VT_BSTR) {
        DATE date = 0;
        if (HRESULT hr = VarDateFromStr(source.bstrVal(), LOCALE_USER_DEFAULT, 0, date); FAILED(hr))
            return hr;
        out = VARIANT::make_date(date);
        return S_OK;
    }
    VariantNumber n;
    if (HRESULT hr = com::detail::number_of(source, n); FAILED(hr))
        return hr;
    // A double holds whole numbers exactly up to 2^53; larger integers may lose their low digits
    // here.
    const double value = static_cast<double>(com::detail::real_of(n));
    if (vt == VT_R4) {
        // An infinity passes, since float has one too. A finite value such as 1e39 lies outside
        // the range of float and must be stopped before the cast.
        if (std::isfinite(value) && std::fabs(value) > FLT_MAX)
            return DISP_E_OVERFLOW;
        out = VARIANT(static_cast<float>(value));
    } else if (vt == VT_DATE) {
        // Written as a negated range test so that NaN, for which both comparisons are false, is
        // refused too.
        if (!(value >= first_valid_date && value < after_last_valid_date))
            return DISP_E_OVERFLOW;
        out = VARIANT::make_date(value);
    } else {
        out = VARIANT(value);
    }
    return S_OK;
}

HRESULT to_currency(const VARIANT& source, VARIANT& out)
{
    VariantNumber n;
    if (HRESULT hr = com::detail::number_of(source, n); FAILED(hr))
        return hr;
    // A floating source is scaled first and rounded afterwards, which keeps four decimals: 1.25
    // becomes 12500. A product that is infinite or too large is refused by rounded().
    VariantNumber scaled = n;
    if (n.kind == VariantNumber::Real) {
        scaled.real = n.real * 10000;
    } else {
        // Exact integers: scale in 128 bits and check the range directly.
        const __int128 value = n.kind == VariantNumber::Signed ? __int128{n.whole} * 10000
            : n.kind == VariantNumber::Unsigned                ? static_cast<__int128>(n.positive) * 10000
                                                               : __int128{n.whole};
        // The largest whole amount that passes is 922337203685477, as the int64 limit divided by
        // 10,000 is 922337203685477.5807.
        if (value < std::numeric_limits<std::int64_t>::min() || value > std::numeric_limits<std::int64_t>::max())
            return DISP_E_OVERFLOW;
        out = VARIANT::make_currency(CY{static_cast<std::int64_t>(value)});
        return S_OK;
    }
    __int128 value = 0;
    if (HRESULT hr = com::detail::rounded(scaled, std::numeric_limits<std::int64_t>::min(),
                                          std::numeric_limits<std::int64_t>::max(), value);
        FAILED(hr))
        return hr;
    out = VARIANT::make_currency(CY{static_cast<std::int64_t>(value)});
    return S_OK;
}

HRESULT to_object(const VARIANT& source, VARIANT& out, VARTYPE vt)
{
    // Stays null for a VT_EMPTY source, which thus converts to a null object of the requested
    // type.
    IUnknownPtr object;
    if (source.vt() == VT_UNKNOWN)
        object = source.punkVal();
    else if (source.vt() == VT_DISPATCH)
        object = source.pdispVal();
    else if (source.vt() != VT_EMPTY)
        return DISP_E_TYPEMISMATCH;
    if (vt == VT_UNKNOWN) {
        out = VARIANT(object);
        return S_OK;
    }
    // A null result for an object that is not null means that it has no IDispatch. A null object
    // passes and gives a null VT_DISPATCH.
    IDispatchPtr dispatch(object);
    if (object && !dispatch)
        return E_NOINTERFACE;
    out = VARIANT(dispatch);
    return S_OK;
}

// The order of the checks sets the rules. References are resolved first; then an equal type is
// copied, which lets VT_NULL and byte arrays convert to themselves; then VT_EMPTY is granted to
// all sources, VT_NULL included. Only after that is VT_NULL refused, so the helpers called from
// the switch do not meet it.
HRESULT change_type(const VARIANT& source, VARTYPE vt, VARIANT& out)
{
    // deref() follows one level, so the recursion is what resolves a reference to a VARIANT that
    // is itself a reference.
    if (source.vt() & VT_BYREF)
        return change_type(source.deref(), vt, out);
    if (source.vt() == vt) {
        out = source;
        return S_OK;
    }
    if (vt == VT_EMPTY) {
        out = VARIANT();
        return S_OK;
    }
    if (source.vt() == VT_NULL)
        return DISP_E_TYPEMISMATCH;
    switch (vt) {
    // out is filled even on failure; that does no harm because VariantChangeType then drops it.
    case VT_NULL: out = VARIANT::make_null(); return source.vt() == VT_EMPTY ? S_OK : DISP_E_TYPEMISMATCH;
    case VT_I1: return to_whole<std::int8_t>(source, out, vt);
    case VT_UI1: return to_whole<std::uint8_t>(source, out, vt);
    case VT_I2: return to_whole<std::int16_t>(source, out, vt);
    case VT_UI2: return to_whole<std::uint16_t>(source, out, vt);
    case VT_I4: return to_whole<std::int32_t>(source, out, vt);
    case VT_UI4: return to_whole<std::uint32_t>(source, out, vt);
    case VT_I8: return to_whole<std::int64_t>(source, out, vt);
    case VT_UI8: return to_whole<std::uint64_t>(source, out, vt);
    case VT_INT: return to_whole<int>(source, out, vt);
    case VT_UINT: return to_whole<unsigned>(source, out, vt);
    case VT_BOOL: return to_bool(source, out);
    case VT_R4:
    case VT_R8:
    case VT_DATE: return to_real(source, out, vt);
    case VT_CY: return to_currency(source, out);
    case VT_BSTR: return to_text(source, out);
    case VT_UNKNOWN:
    case VT_DISPATCH: return to_object(source, out, vt);
    // Known types that no other type converts to. A source that already has the type was copied
    // above; codes outside this list are bad types instead of mismatches.
    case VT_ERROR:
    case VT_ARRAY | VT_UI1: return DISP_E_TYPEMISMATCH;
    default: return DISP_E_BADVARTYPE;
    }
}

}  // namespace

HRESULT VariantChangeType(VARIANT& dest, const VARIANT& source, unsigned short /*flags*/, VARTYPE vt) noexcept
{
    try {
        // The conversion writes to a local value, so source stays readable when it is the same
        // object as dest, and dest keeps its old value on failure.
        VARIANT result;
        const HRESULT hr = change_type(source, vt, result);
        if (SUCCEEDED(hr))
            dest = std::move(result);
        return hr;
    } catch (const _com_error& e) {
        // Keeps the code of an error raised on the way, such as DISP_E_BADVARTYPE from deref().
        // Nothing may leave this noexcept function as an exception.
        return e.Error();
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

void VARIANT::ChangeType(VARTYPE vt, const VARIANT* source)
{
    // Without a source, this value is both source and destination. After a failure it is
    // unchanged, so from.vt() in the message still names the original type.
    const VARIANT& from = source ? *source : *this;
    const HRESULT hr = VariantChangeType(*this, from, 0, vt);
    if (FAILED(hr))
        _com_issue_errorex(hr,
                           L"Cannot change a VARIANT of type " + std::to_wstring(from.vt()) + L" to type " +
                               std::to_wstring(vt) + L".");
}

HRESULT VarDateFromStr(const BSTR& text, LCID, unsigned long, DATE& out) noexcept
{
    try {
        const auto date = com::parse_variant_date(com::utf8_from_wide(text));
        if (!date)
            return DISP_E_TYPEMISMATCH;
        // out is written only on success; on failure the caller's date stays as it was.
        out = *date;
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}
