/*
 * Converts script values to text, numbers and truth values, and holds the number reading and
 * formatting these conversions share. Each conversion branches on which alternative the variant v_
 * holds, so the case numbers must follow the order of its types: empty, Null, boolean, 32-bit
 * integer, double, text. Empty converts to "", 0 or False, while Null raises. to_long() and
 * to_bool() return a matching type directly and otherwise build on to_double().
 */
#include "report/script/script_value.h"

#include <cmath>
#include <cstdio>
#include <cwctype>
#include <limits>

#include "report/script/script_error.h"

namespace lxscript {
namespace {

constexpr std::int32_t err_invalid_null = static_cast<std::int32_t>(0x800A005E);

std::wstring lower(std::wstring s)
{
    for (auto& c : s)
        c = static_cast<wchar_t>(std::towlower(c));
    return s;
}

}  // namespace

// Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 prints as 0.3.
std::wstring number_text(double d)
{
    if (std::isnan(d))
        return L"NaN";
    if (std::isinf(d))
        return d > 0 ? L"Infinity" : L"-Infinity";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15G", d);
    std::string text = buffer;
    // "%G" pads exponents to two digits and keeps a "+": the language writes 1E+20.
    std::wstring result(text.begin(), text.end());
    return result;
}

// Trims outer white space and admits only digits, dots, signs and e, which keeps out forms
// strtod() would accept, such as hex or "inf". Leftover characters, as in "1-2", and overflow
// return false, though out may already be written.
bool parse_number(const std::wstring& text, double& out)
{
    std::size_t begin = 0, end = text.size();
    while (begin < end && std::iswspace(text[begin]))
        ++begin;
    while (end > begin && std::iswspace(text[end - 1]))
        --end;
    if (begin == end)
        return false;
    std::string ascii;
    for (std::size_t i = begin; i < end; ++i) {
        const wchar_t c = text[i];
        if (!(std::iswdigit(c) || c == L'.' || c == L'-' || c == L'+' || c == L'e' || c == L'E'))
            return false;
        ascii.push_back(static_cast<char>(c));
    }
    char* stop = nullptr;
    out = std::strtod(ascii.c_str(), &stop);
    return stop && *stop == '\0' && std::isfinite(out);
}

std::wstring value::to_text() const
{
    switch (v_.index()) {
    case 0: return {};
    case 1: raise(err_invalid_null, L"Invalid use of Null");
    case 2: return std::get<bool>(v_) ? L"True" : L"False";
    case 3: return std::to_wstring(std::get<std::int32_t>(v_));
    case 4: return number_text(std::get<double>(v_));
    default: return std::get<std::wstring>(v_);
    }
}

double value::to_double() const
{
    switch (v_.index()) {
    case 0: return 0;
    case 1: raise(err_invalid_null, L"Invalid use of Null");
    // True is -1 as a number, not 1.
    case 2: return std::get<bool>(v_) ? -1 : 0;
    case 3: return std::get<std::int32_t>(v_);
    case 4: return std::get<double>(v_);
    default: {
        double d = 0;
        if (!parse_number(std::get<std::wstring>(v_), d))
            raise(err_type_mismatch, L"Type mismatch");
        return d;
    }
    }
}

std::int32_t value::to_long() const
{
    if (is_long())
        return std::get<std::int32_t>(v_);
    // So 2.5 gives 2 and 3.5 gives 4.
    const double d = std::nearbyint(to_double());  // the default rounding mode rounds half to even
    // Written as a negated range so that NaN, which fails both comparisons, raises too.
    if (!(d >= std::numeric_limits<std::int32_t>::min() && d <= std::numeric_limits<std::int32_t>::max()))
        raise(err_overflow, L"Overflow");
    return static_cast<std::int32_t>(d);
}

bool value::to_bool() const
{
    if (is_bool())
        return std::get<bool>(v_);
    // Text other than true or false must be numeric: "0" is False, "abc" raises a type mismatch.
    if (is_text()) {
        const auto t = lower(std::get<std::wstring>(v_));
        if (t == L"true")
            return true;
        if (t == L"false")
            return false;
    }
    return to_double() != 0;
}

}  // namespace lxscript
