/*
 * Turns numbers into text and back with to_chars and from_chars, which ignore the locale. Both
 * parsers trim blanks, drop one leading plus and then require from_chars to consume all that is
 * left.
 */
#include "platform/com/number_text.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace com {
namespace {

std::string_view trim_blanks(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// from_chars takes no "+"; a sign directly before the digits is fine otherwise.
std::string_view drop_plus(std::string_view text, bool& ok)
{
    ok = true;
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // Refuses a lone "+", and "+-5", which from_chars would read as -5 once the plus is gone.
        ok = !text.empty() && text.front() != '-' && text.front() != '+';
    }
    return text;
}

// Checks only which characters occur, not their order; from_chars judges that afterwards.
bool is_decimal_text(std::string_view text)
{
    // from_chars also reads "inf", "nan" and hexadecimal floats; keep to the fixed form.
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return false;
    return true;
}

}  // namespace

std::string format_number(double value, int significant_digits)
{
    // NaN is spelled out here to keep its text fixed, with the sign taken from the sign bit.
    if (std::isnan(value))
        return std::signbit(value) ? "-nan" : "nan";
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, significant_digits);
    return std::string(buffer, result.ptr);
}

std::optional<double> parse_number(std::string_view text)
{
    bool ok = false;
    text = drop_plus(trim_blanks(text), ok);
    if (!ok || text.empty() || !is_decimal_text(text))
        return std::nullopt;
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // ec catches values out of range, such as "1e999"; the pointer test catches leftovers: "1.2.3"
    // stops after "1.2".
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<long long> parse_integer(std::string_view text)
{
    bool ok = false;
    text = drop_plus(trim_blanks(text), ok);
    if (!ok || text.empty())
        return std::nullopt;
    long long value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // "12.5" stops at the point and is refused, not cut to 12.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

}  // namespace com
