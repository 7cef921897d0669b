/*
 * Converts between calendar fields, OLE date values and text. SystemTimeToVariantTime and
 * VariantTimeToSystemTime do the arithmetic, in days from a fixed epoch, and hold the range
 * checks; variant_date_text and parse_variant_date rely on them for both. The read helpers move a
 * shared pos through the text and return false at the first mismatch. parse_variant_date runs them
 * in order and accepts the text only when pos has reached its end.
 */
#include "platform/com/ole_date.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace {

using namespace std::chrono;

constexpr sys_days ole_epoch = sys_days(year(1899) / December / 30);
constexpr double first_valid_date = -657434.0;  // 0100-01-01
constexpr double after_last_valid_date = 2958466.0;  // 10000-01-01
constexpr int seconds_per_day = 86400;

bool valid_time_of_day(const SYSTEMTIME& t)
{
    // The fields are unsigned, so upper limits are enough. A leap second, 60, is refused.
    return t.wHour < 24 && t.wMinute < 60 && t.wSecond < 60;
}

// Reads exactly `digits` decimal digits at pos.
bool read_digits(std::string_view text, std::size_t& pos, std::size_t digits, int& out)
{
    out = 0;
    for (std::size_t i = 0; i < digits; ++i, ++pos) {
        if (pos >= text.size() || text[pos] < '0' || text[pos] > '9')
            return false;
        out = out * 10 + (text[pos] - '0');
    }
    return true;
}

bool read_char(std::string_view text, std::size_t& pos, char c)
{
    if (pos >= text.size() || text[pos] != c)
        return false;
    ++pos;
    return true;
}

bool read_date(std::string_view text, std::size_t& pos, SYSTEMTIME& t)
{
    int y = 0, m = 0, d = 0;
    if (!read_digits(text, pos, 4, y) || !read_char(text, pos, '-') || !read_digits(text, pos, 2, m) ||
        !read_char(text, pos, '-') || !read_digits(text, pos, 2, d))
        return false;
    // Stored only once all three parts were read, so a failure leaves t alone. Month 13 still
    // passes here and is refused later by SystemTimeToVariantTime.
    t.wYear = static_cast<std::uint16_t>(y);
    t.wMonth = static_cast<std::uint16_t>(m);
    t.wDay = static_cast<std::uint16_t>(d);
    return true;
}

bool read_time(std::string_view text, std::size_t& pos, SYSTEMTIME& t)
{
    int h = 0, m = 0, s = 0;
    if (!read_digits(text, pos, 2, h) || !read_char(text, pos, ':') || !read_digits(text, pos, 2, m))
        return false;
    // Seconds are optional, but a second colon demands them: "10:30" is accepted, "10:30:" is not.
    // The comma operator steps over the colon before the digits are read.
    if (pos < text.size() && text[pos] == ':' && !(++pos, read_digits(text, pos, 2, s)))
        return false;
    t.wHour = static_cast<std::uint16_t>(h);
    t.wMinute = static_cast<std::uint16_t>(m);
    t.wSecond = static_cast<std::uint16_t>(s);
    return true;
}

}  // namespace

bool SystemTimeToVariantTime(const SYSTEMTIME& time, DATE& out)
{
    const year_month_day ymd{year(time.wYear), month(time.wMonth), day(time.wDay)};
    // ok() refuses days that the month lacks, such as 31 April or 29 February 1900.
    if (time.wYear < 100 || time.wYear > 9999 || !ymd.ok() || !valid_time_of_day(time))
        return false;
    const double days = static_cast<double>((sys_days(ymd) - ole_epoch).count());
    const double fraction = (time.wHour * 3600.0 + time.wMinute * 60.0 + time.wSecond) / seconds_per_day;
    // The fraction is a magnitude, so it is subtracted on days before the epoch: 1899-12-29 06:00
    // is day -1 and 0.25, giving -1.25. Adding would give -0.75, which reads back as 18:00 on the
    // epoch day.
    out = days < 0 ? days - fraction : days + fraction;
    return true;
}

bool VariantTimeToSystemTime(DATE date, SYSTEMTIME& out)
{
    // Written as a negated range so that NaN, which fails every comparison, is refused too.
    if (!(date >= first_valid_date && date < after_last_valid_date))
        return false;
    // trunc, not floor: -1.25 must split into day -1 and 0.25, while floor would give day -2.
    double whole_days = std::trunc(date);
    auto seconds = static_cast<long>(std::lround(std::fabs(date - whole_days) * seconds_per_day));
    // Rounding can reach a full day: 1.999999 gives 86400 seconds, which must become 00:00:00 of
    // day 2, not hour 24.
    if (seconds >= seconds_per_day) {
        seconds -= seconds_per_day;
        whole_days += 1;
    }
    const sys_days when = ole_epoch + days(static_cast<long>(whole_days));
    const year_month_day ymd(when);
    // The carry above can move the last half second of 9999-12-31 into year 10000.
    if (ymd.year() > year(9999))
        return false;
    // Also clears the milliseconds, which are not set below.
    out = SYSTEMTIME{};
    out.wYear = static_cast<std::uint16_t>(static_cast<int>(ymd.year()));
    out.wMonth = static_cast<std::uint16_t>(static_cast<unsigned>(ymd.month()));
    out.wDay = static_cast<std::uint16_t>(static_cast<unsigned>(ymd.day()));
    // c_encoding counts from Sunday as 0, as wDayOfWeek does.
    out.wDayOfWeek = static_cast<std::uint16_t>(weekday(when).c_encoding());
    out.wHour = static_cast<std::uint16_t>(seconds / 3600);
    // 5025 seconds give 1 hour, 83 % 60 = 23 minutes and 45 seconds.
    out.wMinute = static_cast<std::uint16_t>(seconds / 60 % 60);
    out.wSecond = static_cast<std::uint16_t>(seconds % 60);
    return true;
}

namespace com {

std::string date_text(const SYSTEMTIME& time)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04u-%02u-%02u", unsigned{time.wYear}, unsigned{time.wMonth},
                  unsigned{time.wDay});
    return buffer;
}

std::string time_text(const SYSTEMTIME& time)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02u:%02u:%02u", unsigned{time.wHour}, unsigned{time.wMinute},
                  unsigned{time.wSecond});
    return buffer;
}

std::string date_and_time_text(const SYSTEMTIME& time)
{
    const bool has_time = time.wHour != 0 || time.wMinute != 0 || time.wSecond != 0;
    return has_time ? date_text(time) + ' ' + time_text(time) : date_text(time);
}

std::optional<std::string> variant_date_text(DATE date)
{
    SYSTEMTIME time;
    if (!VariantTimeToSystemTime(date, time))
        return std::nullopt;
    // A value with no whole days, such as 0.5, reads as a bare time, "12:00:00".
    const bool is_epoch_day = time.wYear == 1899 && time.wMonth == 12 && time.wDay == 30;
    if (is_epoch_day)
        return time_text(time);
    return date_and_time_text(time);
}

std::optional<DATE> parse_variant_date(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return std::nullopt;
    text = text.substr(first, text.find_last_not_of(" \t") - first + 1);

    SYSTEMTIME time;
    // The epoch day counts as 0, so a text with only a time gives just the fraction: "06:00"
    // becomes 0.25.
    time.wYear = 1899, time.wMonth = 12, time.wDay = 30;
    std::size_t pos = 0;
    // A hyphen at index 4 tells a date from a time, which has its first colon at index 2.
    const bool has_date = text.size() >= 5 && text[4] == '-';
    if (has_date && !read_date(text, pos, time))
        return std::nullopt;
    if (has_date && pos < text.size() && !read_char(text, pos, ' '))
        return std::nullopt;
    // The time is required when there is no date and optional after one: "1900-01-01" alone gives
    // 2.
    if ((!has_date || pos < text.size()) && !read_time(text, pos, time))
        return std::nullopt;
    DATE out = 0;
    // Refuses text left over after a valid beginning, such as "10:30:15x".
    if (pos != text.size() || !SystemTimeToVariantTime(time, out))
        return std::nullopt;
    return out;
}

}  // namespace com
