#include "operations/table/dms_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// The constants of the packed form, kept to their stated digits.
constexpr long double two_pi = 6.28318530718L;
constexpr long double pi = 3.14159265359L;

// Whole turns off, then degrees.
long double turn_degrees(double radians)
{
    const long double v = radians;
    const long double turns = std::trunc(v / two_pi);
    return (v - turns * two_pi) * 180.0L / pi;
}

std::int64_t power_of_ten(int decimals)
{
    std::int64_t power = 1;
    for (int i = 0; i < decimals; ++i)
        power *= 10;
    return power;
}

// Splits an angle already in degrees; long double keeps the fraction exact
// enough for the packed form's callers.
sexagesimal_angle split(long double degrees, angular_format format, int decimals)
{
    decimals = std::clamp(decimals, 0, 6);
    const std::int64_t per_unit = power_of_ten(decimals);
    // The smallest step shown: a 10^-decimals part of a second or of a minute.
    const std::int64_t steps_per_minute = format == angular_format::DMS ? 60 * per_unit : per_unit;
    const std::int64_t steps_per_degree = 60 * steps_per_minute;

    const long double magnitude = std::fabs(degrees);
    std::int64_t whole = static_cast<std::int64_t>(std::trunc(magnitude));
    // Rounded half away from zero, on the fraction only so that large angles
    // keep their digits.
    std::int64_t steps = static_cast<std::int64_t>(std::trunc((magnitude - whole) * steps_per_degree + 0.5L));
    if (steps >= steps_per_degree) {
        steps -= steps_per_degree;
        ++whole;
    }

    sexagesimal_angle angle;
    angle.negative = degrees < 0 && (whole != 0 || steps != 0);
    angle.degrees = whole;
    angle.minutes = steps / steps_per_minute;
    const std::int64_t rest = steps - angle.minutes * steps_per_minute;
    if (format == angular_format::DMS) {
        angle.seconds = static_cast<double>(rest) / static_cast<double>(per_unit);
        angle.decimal_minutes = static_cast<double>(angle.minutes);
    } else {
        angle.decimal_minutes = static_cast<double>(steps) / static_cast<double>(per_unit);
    }
    return angle;
}

std::wstring fixed(double value, int decimals)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::wstring(buffer, result.ptr);
}

}  // namespace

sexagesimal_angle split_degrees(double degrees, angular_format format, int decimals)
{
    return split(degrees, format, decimals);
}

double radians_to_dms(double radians)
{
    const sexagesimal_angle angle = split(turn_degrees(radians), angular_format::DMS, 2);
    const long double packed =
        angle.degrees + angle.minutes * 0.01L + static_cast<long double>(angle.seconds) * 0.0001L;
    return static_cast<double>(angle.negative ? -packed : packed);
}

std::wstring format_dms(double radians, bool is_longitude, angular_format format)
{
    const bool ddm = format == angular_format::DDM;
    const sexagesimal_angle angle = split(turn_degrees(radians), format, ddm ? 3 : 2);
    std::wstring text = std::to_wstring(angle.degrees) + L"\u00B0 ";
    if (ddm)
        text += fixed(angle.decimal_minutes, 3) + L"' ";
    else
        text += std::to_wstring(angle.minutes) + L"' " + fixed(angle.seconds, 2) + L"\" ";
    if (is_longitude)
        text += angle.negative ? L"W" : L"E";
    else
        text += angle.negative ? L"S" : L"N";
    return text;
}
