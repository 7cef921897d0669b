/*
 * Converts the tagged value of a property entry to an integer, colour, text, boolean or real, and
 * gives no value where the pairing does not apply. The public functions first ask has_value and
 * then choose by the low byte of the type; entry_color and entry_real hand the types they do not
 * treat themselves to entry_integer. Tables work in both directions, from name to number for text
 * entries and from number to name in entry_text.
 */
#include "report/lx_entry_value.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cwchar>
#include <limits>

namespace lx {

namespace {

unsigned value_type(const CLxPropEntry& entry)
{
    // Masking keeps higher flag bits out of the comparisons: a type of 0x0102 counts as 0x02.
    return entry.type & 0xFF;
}

bool has_value(const CLxPropEntry& entry)
{
    return (entry.type & lx_entry_no_value) == 0 && value_type(entry) != 0;
}

std::optional<int> whole_number(const std::wstring& text)
{
    if (text.empty())
        return std::nullopt;
    wchar_t* end = nullptr;
    // wcstoll sets errno on overflow but does not clear it, so an old error would otherwise reject
    // a good number.
    errno = 0;
    const long long value = std::wcstoll(text.c_str(), &end, 10);
    // The whole text must be a number that fits an int: "12" gives 12, while "12a" and
    // "3000000000" give nothing.
    if (end == text.c_str() || *end != 0 || errno != 0 || value < std::numeric_limits<int>::min() ||
        value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

std::optional<int> truncated(double value)
{
    // Casting a double outside the int range is undefined, so the test must come before the cast.
    // The fraction is dropped towards zero: 2.9 gives 2 and -2.9 gives -2.
    if (!std::isfinite(value) || std::abs(value) >= 2147483648.0)
        return std::nullopt;
    return static_cast<int>(value);
}

std::optional<int> text_number(const CLxPropEntry& entry)
{
    int value = 0;
    // A name in the table wins; text the table does not know is still tried as a plain number.
    if (entry.table && table_value(entry.table, entry.text.c_str(), value))
        return value;
    return whole_number(entry.text);
}

}  // namespace

std::optional<int> entry_integer(const CLxPropEntry& entry)
{
    if (!has_value(entry))
        return std::nullopt;
    switch (value_type(entry)) {
    case lx_entry_integer:
    case lx_entry_color: return entry.integer;
    case lx_entry_boolean: return entry.integer != 0 ? 1 : 0;
    case lx_entry_real: return truncated(entry.real);
    case lx_entry_text: return text_number(entry);
    default: return std::nullopt;
    }
}

std::optional<unsigned> entry_color(const CLxPropEntry& entry)
{
    if (!has_value(entry))
        return std::nullopt;
    // Caught before entry_integer, which would turn true into colour 1 instead of black.
    if (value_type(entry) == lx_entry_boolean)
        return entry.integer != 0 ? 0x000000u : 0xFFFFFFu;
    const auto value = entry_integer(entry);
    return value ? std::optional<unsigned>(static_cast<unsigned>(*value)) : std::nullopt;
}

std::optional<std::wstring> entry_text(const CLxPropEntry& entry)
{
    if (!has_value(entry))
        return std::nullopt;
    switch (value_type(entry)) {
    case lx_entry_integer:
    case lx_entry_color:
        if (const wchar_t* name = table_name(entry.table, entry.integer))
            return std::wstring(name);
        return std::to_wstring(entry.integer);
    case lx_entry_boolean: return std::wstring(entry.integer != 0 ? L"True" : L"False");
    case lx_entry_real: {
        // Large enough for the longest finite double: a sign, 309 digits, the point and six
        // decimals make 317 characters.
        wchar_t buffer[512];
        std::swprintf(buffer, std::size(buffer), L"%f", entry.real);
        return std::wstring(buffer);
    }
    case lx_entry_text: return entry.text;
    default: return std::nullopt;
    }
}

std::optional<bool> entry_boolean(const CLxPropEntry& entry)
{
    if (!has_value(entry))
        return std::nullopt;
    switch (value_type(entry)) {
    case lx_entry_integer:
    case lx_entry_boolean: return entry.integer != 0;
    case lx_entry_real: return entry.real != 0;
    case lx_entry_text: {
        int value = 0;
        // Text counts as a boolean only through the table; unlike text_number there is no second
        // try as a number.
        if (!table_value(entry.table, entry.text.c_str(), value))
            return std::nullopt;
        return value != 0;
    }
    default: return std::nullopt;
    }
}

std::optional<double> entry_real(const CLxPropEntry& entry)
{
    if (!has_value(entry))
        return std::nullopt;
    switch (value_type(entry)) {
    case lx_entry_real: return entry.real;
    case lx_entry_text: {
        wchar_t* end = nullptr;
        const double value = std::wcstod(entry.text.c_str(), &end);
        // Without the test for empty text, an empty entry would read as 0. Trailing characters,
        // "inf" and "nan" are refused too.
        if (entry.text.empty() || *end != 0 || !std::isfinite(value))
            return std::nullopt;
        return value;
    }
    default: {
        const auto value = entry_integer(entry);
        return value ? std::optional<double>(*value) : std::nullopt;
    }
    }
}

}  // namespace lx
