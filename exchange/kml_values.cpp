/*
 * Converts between the text of KML elements and typed values. The read functions fetch an
 * element's first text node and pass it to a parser, leaving the caller's value alone when there
 * is no text. Two levels of strictness exist: the prefix parsers accept whatever number a text
 * starts with and fall back to 0, while parse_coordinates throws on the first doubtful token. The
 * output helpers produce fixed six-decimal numbers and eight-digit colours that these parsers can
 * read again.
 */
#include "exchange/kml_values.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cwctype>

#include "core/exception.h"
#include "exchange/kml_geometry.h"

namespace velkor::kml {

namespace {

bool is_blank(wchar_t c)
{
    // A fixed ASCII set, independent of the locale; a no-break space, for example, is not a blank
    // here.
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r' || c == L'\f' || c == L'\v';
}

// The ASCII characters a number may be made of, from the start of `text`,
// all of them: a long number read in part would be another number.
std::string numeric_bytes(std::wstring_view text)
{
    std::string bytes;
    for (wchar_t c : text) {
        if (!(std::iswdigit(c) || c == L'.' || c == L'-' || c == L'+' || c == L'e' || c == L'E'))
            break;
        bytes.push_back(static_cast<char>(c));
    }
    return bytes;
}

std::wstring_view skip_blanks(std::wstring_view text)
{
    std::size_t i = 0;
    while (i < text.size() && is_blank(text[i]))
        ++i;
    return text.substr(i);
}

// Enters the element, hands its first child node to `take`, skips the rest
// and climbs back onto the element.
template <class Take>
void with_first_child(IXMLReader& reader, Take take)
{
    reader.enter();
    // With no child nodes there is nothing to take or to skip.
    if (!reader.next())
        return;
    take();
    // Without this the reader would stay among the children and the caller's own loop would go on
    // at the wrong level.
    while (reader.next()) {}
}

// The longest numeric prefix read at once; the error says whether there
// was none or it does not fit a double.
std::errc parse_number_prefix(std::wstring_view text, double& value)
{
    std::string bytes = numeric_bytes(skip_blanks(text));
    const char* first = bytes.data();
    // std::from_chars accepts a minus sign but not a leading plus.
    if (!bytes.empty() && bytes.front() == '+')
        ++first;
    // Only the error code is passed on, so characters after the number are ignored: "12.5.3" gives
    // 12.5.
    return std::from_chars(first, bytes.data() + bytes.size(), value).ec;
}

// `start` must be given in lower case, since only `text` is folded.
bool starts_with_ignoring_case(std::wstring_view text, std::wstring_view start)
{
    if (text.size() < start.size())
        return false;
    for (std::size_t i = 0; i < start.size(); ++i)
        if (static_cast<wchar_t>(std::towlower(text[i])) != start[i])
            return false;
    return true;
}

}  // namespace

// Only the first child node counts: text that follows a nested element is not returned, and an
// element that starts with another element gives an empty string.
std::wstring read_text(IXMLReader& reader)
{
    std::wstring text;
    with_first_child(reader, [&] {
        if (reader.is_text())
            text = reader.text();
        else if (reader.is_cdata())
            text = reader.cdata();
    });
    return text;
}

// Unlike read_text, gives an empty string for a CDATA section.
std::wstring read_plain_text(IXMLReader& reader)
{
    std::wstring text;
    with_first_child(reader, [&] {
        if (reader.is_text())
            text = reader.text();
    });
    return text;
}

void read_bool(IXMLReader& reader, bool& value)
{
    // Empty text means no value was given, so the caller's default survives; the other typed
    // readers follow the same rule.
    if (auto text = read_text(reader); !text.empty())
        value = bool_value(text);
}

void read_int(IXMLReader& reader, std::int32_t& value)
{
    if (auto text = read_text(reader); !text.empty())
        value = static_cast<std::int32_t>(integer_prefix(text));
}

void read_double(IXMLReader& reader, double& value)
{
    if (auto text = read_text(reader); !text.empty())
        value = number_prefix(text);
}

void read_color(IXMLReader& reader, std::uint32_t& value)
{
    if (auto text = read_text(reader); !text.empty())
        value = color_value(text);
}

double number_prefix(std::wstring_view text)
{
    double value = 0;
    // Both failures give 0: "abc" has no number and "1e999" does not fit. "12.5km" gives 12.5.
    return parse_number_prefix(text, value) == std::errc() ? value : 0;
}

double coordinate_value(std::wstring_view text)
{
    const auto start = skip_blanks(text);
    // find_first_of gives npos when no separator follows; min then takes the rest of the text.
    auto token = start.substr(0, std::min(start.size(), start.find_first_of(L", \t\n\r\f\v")));
    auto refuse = [&]() {
        const bool cut = token.size() > 40;
        throw velkor::exception(L"The coordinate \"" + std::wstring(token.substr(0, 40)) + (cut ? L"..." : L"") +
                                L"\" is not a finite number that a coordinate can hold.");
    };
    // The sign is set aside so that "-inf" and "+nan" are caught as well.
    auto digits = token;
    if (!digits.empty() && (digits.front() == L'+' || digits.front() == L'-'))
        digits.remove_prefix(1);
    // Has to come before parsing: numeric_bytes stops at the first of these letters, and the empty
    // result would quietly count as 0.
    if (starts_with_ignoring_case(digits, L"nan") || starts_with_ignoring_case(digits, L"inf"))
        refuse();
    double value = 0;
    const std::errc error = parse_number_prefix(start, value);
    if (error == std::errc::result_out_of_range)
        refuse();
    // Other text without a number still gives 0; only non-finite or out-of-range values are
    // refused.
    return error == std::errc() ? value : 0;
}

long integer_prefix(std::wstring_view text)
{
    std::string bytes = numeric_bytes(skip_blanks(text));
    const char* first = bytes.data();
    if (!bytes.empty() && bytes.front() == '+')
        ++first;
    long value = 0;
    // Parsing stops at the first character that cannot belong to a whole number, so "12.7" gives
    // 12. With no digits or on overflow from_chars leaves the value alone, and the result is 0.
    std::from_chars(first, bytes.data() + bytes.size(), value);
    return value;
}

bool bool_value(std::wstring_view text)
{
    auto trimmed = skip_blanks(text);
    while (!trimmed.empty() && is_blank(trimmed.back()))
        trimmed.remove_suffix(1);
    // The words must match in lower case. Anything else is judged as a number: "1" and "-1" are
    // true, "0" and "yes" are false.
    if (trimmed == L"true")
        return true;
    if (trimmed == L"false")
        return false;
    return integer_prefix(trimmed) != 0;
}

// Reads four pairs of hexadecimal digits at fixed positions, the first becoming the highest byte.
// A pair that is missing or holds another character becomes 0xFF by itself: "7f00ff" has no fourth
// pair and gives 0x7F00FFFF.
std::uint32_t color_value(std::wstring_view text)
{
    auto hex_pair = [&](std::size_t at) -> std::uint32_t {
        if (at + 2 > text.size())
            return 0xFF;
        std::uint32_t byte = 0;
        for (std::size_t i = at; i < at + 2; ++i) {
            const wchar_t c = text[i];
            const int digit = (c >= L'0' && c <= L'9') ? c - L'0'
                : (c >= L'a' && c <= L'f')             ? c - L'a' + 10
                : (c >= L'A' && c <= L'F')             ? c - L'A' + 10
                                                       : -1;
            if (digit < 0)
                return 0xFF;
            byte = byte * 16 + static_cast<std::uint32_t>(digit);
        }
        return byte;
    };
    return hex_pair(0) << 24 | hex_pair(2) << 16 | hex_pair(4) << 8 | hex_pair(6);
}

namespace {

std::wstring shown_token(std::wstring_view token)
{
    // Keeps a message readable when the file holds a very long run of text.
    const bool cut = token.size() > 40;
    return L"\"" + std::wstring(token.substr(0, 40)) + (cut ? L"..." : L"") + L"\"";
}

// One whole number: no hexadecimal, no letters after it, finite.
double whole_coordinate(std::wstring_view token)
{
    const std::string bytes = numeric_bytes(token);
    double value = 0;
    const char* first = bytes.data();
    if (!bytes.empty() && bytes.front() == '+')
        ++first;
    const auto [end, error] = std::from_chars(first, bytes.data() + bytes.size(), value);
    // The first test catches letters, as in "0x10", where only "0" is numeric. The second catches
    // leftovers such as "1-2", which parses as 1. An empty token fails with an error code, so
    // "10,,5" and a trailing comma are refused too.
    if (bytes.size() != token.size() || end != bytes.data() + bytes.size() || error != std::errc() ||
        !std::isfinite(value))
        throw velkor::exception(L"the coordinate " + shown_token(token) + L" is not a finite number");
    return value;
}

}  // namespace

// Splits the text into tuples at blanks that have no comma next to them. "10,20 30, 40,5" gives
// (10, 20, 0) and (30, 40, 5). One bad tuple rejects the whole text, so a caller never receives a
// partly read list.
std::vector<KMLCoordinate> parse_coordinates(std::wstring_view text)
{
    std::vector<KMLCoordinate> points;
    std::size_t at = 0;
    auto skip = [&] {
        while (at < text.size() && is_blank(text[at]))
            ++at;
    };
    for (skip(); at < text.size(); skip()) {
        const std::size_t tuple_start = at;
        std::vector<double> values;
        for (;;) {
            std::size_t end = at;
            while (end < text.size() && !is_blank(text[end]) && text[end] != L',')
                ++end;
            values.push_back(whole_coordinate(text.substr(at, end - at)));
            at = end;
            // Blanks are skipped before looking for a comma, so "10 ,20" is one tuple. If no comma
            // follows, the position already stands on the next tuple or at the end.
            skip();
            if (at >= text.size() || text[at] != L',')
                break;
            // Blanks may follow a comma: the tuple goes on.
            ++at;
            skip();
        }
        const std::wstring_view tuple = text.substr(tuple_start, at - tuple_start);
        // Also catches a lone number between blanks, as in "10,20 30".
        if (values.size() < 2 || values.size() > 3)
            throw velkor::exception(L"the coordinate " + shown_token(tuple) +
                                    L" is not a longitude, a latitude and an optional height");
        const KMLCoordinate point{values[0], values[1], values.size() == 3 ? values[2] : 0.0};
        // KML coordinates are longitude and latitude on WGS 84.
        if (std::fabs(point.x) > 180 || std::fabs(point.y) > 90)
            throw velkor::exception(L"the coordinate " + shown_token(tuple) +
                                    L" lies beyond longitude \u00B1180 or latitude \u00B190");
        points.push_back(point);
    }
    if (points.empty())
        throw velkor::exception(L"it has no coordinates");
    return points;
}

std::string fixed_bytes(double value)
{
    // The largest double has 309 digits before the point; with sign, point and six decimals that
    // makes 317 characters, which fits.
    char buffer[400];
    // std::to_chars ignores the locale, so the separator is a point everywhere: 1.5 gives
    // "1.500000".
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    return error == std::errc() ? std::string(buffer, end) : std::string("0.000000");
}

std::wstring fixed_text(double value)
{
    const std::string bytes = fixed_bytes(value);
    return std::wstring(bytes.begin(), bytes.end());
}

std::wstring color_text(std::uint32_t color)
{
    static constexpr wchar_t digits[] = L"0123456789abcdef";
    std::wstring text(8, L'0');
    // Fills from the last digit backwards, four bits at a time. Leading zeros stay, so 0x00FF00FF
    // gives "00ff00ff", and color_value turns it back into the same number.
    for (int i = 7; i >= 0; --i, color >>= 4)
        text[static_cast<std::size_t>(i)] = digits[color & 0xF];
    return text;
}

std::wstring coordinate_text(const KMLCoordinate& point)
{
    // The height is always written, even when it is 0.
    return fixed_text(point.x) + L"," + fixed_text(point.y) + L"," + fixed_text(point.z);
}

// Replaces each character that XML 1.0 does not allow with U+FFFD, which keeps the length.
// `replaced` is added to and not reset, so one counter can run over many texts.
std::wstring xml_text(std::wstring_view text, std::size_t& replaced)
{
    auto allowed = [](wchar_t c) {
        const auto code = static_cast<std::uint32_t>(c);
        return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
            (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
    };
    std::wstring result(text);
    for (auto& c : result)
        if (!allowed(c)) {
            c = L'\uFFFD';
            ++replaced;
        }
    return result;
}

void write_text_element(IXMLWriter& writer, IXMLWriterNode& parent, const std::wstring& tag, const std::wstring& text)
{
    // Empty text writes no element at all, so callers can pass optional fields without checking
    // them first.
    if (!text.empty())
        writer.add_element(&parent, tag)->set_text(text);
}

}  // namespace velkor::kml
