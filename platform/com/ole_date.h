#pragma once
// OLE automation dates: days since 1899-12-30 00:00, the fraction being the
// time of day (for days before that, the time still counts forward from
// midnight: -1.25 is 1899-12-29 06:00). Valid from 0100-01-01 to 9999-12-31.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

using DATE = double;

struct SYSTEMTIME {
    std::uint16_t wYear = 0;
    std::uint16_t wMonth = 0;
    std::uint16_t wDayOfWeek = 0;  // 0 = Sunday
    std::uint16_t wDay = 0;
    std::uint16_t wHour = 0;
    std::uint16_t wMinute = 0;
    std::uint16_t wSecond = 0;
    std::uint16_t wMilliseconds = 0;
};

// False for a date or time that does not exist (month 13, 31 April, hour 24)
// or a year outside 100-9999. The day of week and milliseconds are ignored.
bool SystemTimeToVariantTime(const SYSTEMTIME& time, DATE& out);
// Breaks a date down to the nearest second; false outside the valid range.
bool VariantTimeToSystemTime(DATE date, SYSTEMTIME& out);

namespace com {

// "YYYY-MM-DD" and "HH:MM:SS", the fixed forms of dates and times.
std::string date_text(const SYSTEMTIME& time);
std::string time_text(const SYSTEMTIME& time);
// The date, and the time after a blank unless it is midnight.
std::string date_and_time_text(const SYSTEMTIME& time);

// The platform's text of a date value: the date, the time, or both
// separated by a blank, leaving out a part that is zero ("1899-12-30" thus
// reads "00:00:00"). nullopt outside the valid range.
std::optional<std::string> variant_date_text(DATE date);

// Reads "YYYY-MM-DD", "HH:MM[:SS]" or "YYYY-MM-DD HH:MM[:SS]" (blanks around
// allowed); nullopt for other text or a date that does not exist.
std::optional<DATE> parse_variant_date(std::string_view text);

}  // namespace com
