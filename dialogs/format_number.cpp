#include "dialogs/format_number.h"

#include <charconv>
#include <cmath>
#include <string>

namespace utils {
namespace {

// printf's conversions in the "C" locale, into a string that grows as the
// value needs (a fixed text of a huge value has hundreds of digits).
std::string chars(double value, std::chars_format format, int precision)
{
    std::string text(64, '\0');
    for (;;) {
        const std::to_chars_result result =
            std::to_chars(text.data(), text.data() + text.size(), value, format, precision);
        if (result.ec == std::errc()) {
            text.resize(static_cast<std::size_t>(result.ptr - text.data()));
            return text;
        }
        text.resize(text.size() * 2);
    }
}

}  // namespace

std::wstring format_number(double value, int precision)
{
    if (precision < 0)
        precision = 0;
    std::string text;
    if (std::fabs(value) < std::pow(10.0, -(precision / 2))) {
        text = chars(value, std::chars_format::general, 6);
    } else {
        text = chars(value, std::chars_format::fixed, precision);
        if (precision > 10 && value < 1e15 && text.size() > 17)
            text.resize(17);
    }
    return std::wstring(text.begin(), text.end());
}

}  // namespace utils
