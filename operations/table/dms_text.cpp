#include "operations/table/dms_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// The constants of the packed form, kept to their stated digits.
constexpr long double two_pi = 6.28318530718L;
constexpr long double pi = 3.14159265359L;
constexpr std::int64_t hundredths_per_degree = 360000;
constexpr std::int64_t hundredths_per_minute = 6000;

// An angle split into degrees and hundredths of an arc-second, each carrying
// the angle's sign.
struct dms_parts {
    long double degrees = 0;
    std::int64_t hundredths = 0;
};

dms_parts split(double radians)
{
    const long double v = radians;
    const long double turns = std::trunc(v / two_pi);
    const long double b = (v - turns * two_pi) * 180.0L / pi;
    dms_parts parts;
    parts.degrees = std::trunc(b);
    const long double sign = b >= 0 ? 1.0L : -1.0L;
    parts.hundredths = static_cast<std::int64_t>(std::trunc((b - parts.degrees) * 3600.0L * 100.0L + 0.5L * sign));
    // Seconds that round up to a whole degree carry into the degrees.
    if (std::llabs(parts.hundredths) >= hundredths_per_degree) {
        parts.hundredths -= static_cast<std::int64_t>(sign) * hundredths_per_degree;
        parts.degrees += sign;
    }
    return parts;
}

std::wstring fixed(double value, int decimals)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::wstring(buffer, result.ptr);
}

}  // namespace

double radians_to_dms(double radians)
{
    const dms_parts parts = split(radians);
    const std::int64_t minutes = parts.hundredths / hundredths_per_minute;
    const long double seconds = static_cast<long double>(parts.hundredths - minutes * hundredths_per_minute) / 100.0L;
    return static_cast<double>(parts.degrees + minutes * 0.01L + seconds * 0.0001L);
}

std::wstring format_dms(double radians, bool is_longitude, angular_format format)
{
    // Degrees, minutes and seconds come from the integer hundredths, never
    // from the packed decimal, so no rounding of that decimal can show 60
    // minutes or 100 seconds.
    const dms_parts parts = split(radians);
    const bool negative = radians_to_dms(radians) < 0;
    const std::int64_t hundredths = std::llabs(parts.hundredths);
    const std::int64_t minutes = hundredths / hundredths_per_minute;
    const double seconds = static_cast<double>(hundredths - minutes * hundredths_per_minute) / 100.0;
    const auto degrees = static_cast<std::int64_t>(std::fabs(static_cast<double>(parts.degrees)));

    std::wstring text = std::to_wstring(degrees) + L"\u00B0 ";
    if (format == angular_format::DDM)
        text += fixed(static_cast<double>(minutes) + seconds / 60.0, 3) + L"' ";
    else
        text += std::to_wstring(minutes) + L"' " + fixed(seconds, 2) + L"\" ";
    if (is_longitude)
        text += negative ? L"W" : L"E";
    else
        text += negative ? L"S" : L"N";
    return text;
}
