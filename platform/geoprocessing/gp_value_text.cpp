/*
 * Turns text into numbers, word lists and coordinate systems for the value classes, and numbers
 * back into text. Numbers go through the com parsing and formatting functions, with UTF-8 in
 * between, and text that is no number comes back as an empty optional. Only the coordinate system
 * reader raises errors itself, and it builds on the trimming, case and integer helpers here.
 */
#include "platform/geoprocessing/gp_value_text.h"

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform/com/path_text.h"
#include "platform/com/com_error.h"
#include "platform/com/number_text.h"
#include "platform/com/text_encoding.h"
#include "platform/geometry/spatial_reference.h"

namespace gp::text {
namespace {

std::string ascii(std::wstring_view text)
{
    return com::utf8_from_wide(text);
}

}  // namespace

std::wstring number(double value)
{
    // Fifteen digits keep everyday numbers short, so 0.1 stays "0.1". A sum such as 0.1 + 0.2 does
    // not read back equal from 15 digits and is written again with 17, which is enough for any
    // finite double.
    std::string shortest = com::format_number(value, 15);
    if (com::parse_number(shortest) != value)
        shortest = com::format_number(value, 17);
    return std::wstring(shortest.begin(), shortest.end());
}

std::optional<double> parse_double(std::wstring_view text)
{
    return com::parse_number(ascii(text));
}

std::optional<long> parse_long(std::wstring_view text)
{
    const auto value = com::parse_integer(ascii(text));
    // The limits are those of 32 bits even where long has 64, so 2147483648 is refused on every
    // platform instead of being cut off by the cast.
    if (!value || *value < std::numeric_limits<std::int32_t>::min() ||
        *value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<long>(*value);
}

std::wstring trimmed(std::wstring_view text)
{
    const auto blank = [](wchar_t c) { return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return std::wstring(text);
}

std::wstring lower(std::wstring_view text)
{
    std::wstring result(text);
    // Works one character at a time, so the length never changes and "ß" does not equal "SS".
    std::transform(result.begin(), result.end(), result.begin(), [](wchar_t c) { return std::towlower(c); });
    return result;
}

bool equal_ignoring_case(std::wstring_view a, std::wstring_view b)
{
    return lower(a) == lower(b);
}

std::wstring choice_list(const std::wstring* items, std::size_t count)
{
    std::wstring result;
    for (std::size_t i = 0; i < count; ++i) {
        // Only the last separator is " or ": two items give "a or b", and a single item stands
        // alone.
        if (i > 0)
            result += i + 1 == count ? L" or " : L", ";
        result += items[i];
    }
    return result;
}

ISpatialReferencePtr spatial_reference_from_text(const std::wstring& text)
{
    const std::wstring value = trimmed(text);
    if (value.empty())
        _com_issue_errorex(E_INVALIDARG, L"No coordinate system given.");
    ISpatialReferenceFactoryPtr factory = create_spatial_reference_environment();
    // substr stops at the end of shorter text, so a value such as "EPS" simply fails the
    // comparison and moves on to the later forms.
    if (equal_ignoring_case(value.substr(0, 5), L"EPSG:")) {
        const auto code = parse_long(value.substr(5));
        if (!code || *code <= 0)
            _com_issue_errorex(E_INVALIDARG, L"'" + value + L"' is not an EPSG code: a number must follow \"EPSG:\".");
        return factory->CreateSpatialReference(*code);
    }
    if (lower(com::path_text(com::to_path(value).extension())) == L".prj") {
        std::ifstream file(com::to_path(value), std::ios::binary);
        if (!file)
            _com_issue_errorex(E_INVALIDARG, L"Cannot read the projection file '" + value + L"'.");
        std::ostringstream content;
        content << file.rdbuf();
        const auto wkt = com::wide_from_utf8(content.str());
        // A file that is not valid UTF-8 gives no text and ends in the same error as a blank one.
        if (!wkt || trimmed(*wkt).empty())
            _com_issue_errorex(E_INVALIDARG, L"The projection file '" + value + L"' holds no coordinate system.");
        return factory->CreateESRISpatialReference(trimmed(*wkt));
    }
    // Has to come before the last line, which hands whatever is left to the factory as a
    // coordinate system definition.
    if (equal_ignoring_case(value, L"Unknown"))
        return create_unknown_coordinate_system();
    return factory->CreateESRISpatialReference(value);
}

}  // namespace gp::text
