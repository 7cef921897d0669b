/*
 * Reads and writes numbers for the settings with two degrees of strictness. leading_integer takes
 * what it can and holds large values at the limits of int, while the whole_text functions refuse a
 * text with anything left over. Those two share number_chars, which prepares the text, and
 * parse_whole, which converts it.
 */
#include "config/number_text.h"

#include <charconv>
#include <climits>
#include <system_error>

namespace velkor::config {

namespace {

bool is_space(wchar_t c)
{
    // The range from tab to carriage return also covers line feed, vertical tab and form feed.
    return c == L' ' || (c >= L'\t' && c <= L'\r');
}

std::size_t skip_space(const std::wstring& text)
{
    std::size_t i = 0;
    while (i < text.size() && is_space(text[i]))
        ++i;
    return i;
}

// The characters after leading white space and an optional "+", when all of
// them are ASCII; from_chars takes a "-" itself but refuses a "+".
std::optional<std::string> number_chars(const std::wstring& text)
{
    std::size_t i = skip_space(text);
    if (i < text.size() && text[i] == L'+') {
        ++i;
        // Without this test "+-5" would lose its plus and then be read as -5.
        if (i < text.size() && (text[i] == L'+' || text[i] == L'-'))
            return std::nullopt;
    }
    std::string ascii;
    ascii.reserve(text.size() - i);
    for (; i < text.size(); ++i) {
        if (text[i] > 0x7F)
            return std::nullopt;
        ascii.push_back(static_cast<char>(text[i]));
    }
    return ascii;
}

// The whole of `chars` as one number.
template <class Number, class... Base>
std::optional<Number> parse_whole(const std::string& chars, Base... base)
{
    Number number{};
    const char* end = chars.data() + chars.size();
    const auto [stop, error] = std::from_chars(chars.data(), end, number, base...);
    // The stop position must be the end, so "12abc" fails although its first two digits convert.
    // Text of spaces alone arrives here empty and fails too.
    if (chars.empty() || error != std::errc{} || stop != end)
        return std::nullopt;
    return number;
}

}  // namespace

int leading_integer(const std::wstring& text)
{
    std::size_t i = skip_space(text);
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-'))
        negative = text[i++] == L'-';
    long long magnitude = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        magnitude = magnitude * 10 + (text[i] - L'0');
        // Holding the magnitude at 2147483648 keeps the next step far from overflowing long long,
        // however many digits follow, and still allows -2147483648. A positive value of that size
        // is cut to 2147483647 at the end.
        if (magnitude > static_cast<long long>(INT_MAX) + 1)
            magnitude = static_cast<long long>(INT_MAX) + 1;
    }
    const long long number = negative ? -magnitude : magnitude;
    return number > INT_MAX ? INT_MAX : static_cast<int>(number);
}

std::optional<double> whole_text_number(const std::wstring& text)
{
    if (text.empty())
        return 0.0;
    const auto chars = number_chars(text);
    return chars ? parse_whole<double>(*chars) : std::nullopt;
}

std::optional<std::uint32_t> whole_text_unsigned(const std::wstring& text)
{
    if (text.empty())
        return 0u;
    const auto chars = number_chars(text);
    if (!chars || chars->starts_with('-'))
        return std::nullopt;
    // Too large a number is refused, not held at the limit: "4294967295" is read, "4294967296"
    // gives nullopt.
    return parse_whole<std::uint32_t>(*chars, 10);
}

std::wstring round_trip_text(double value)
{
    // The shortest form of a double needs at most 24 characters, so the conversion cannot run out
    // of room.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return {buffer, result.ptr};
}

}  // namespace velkor::config
