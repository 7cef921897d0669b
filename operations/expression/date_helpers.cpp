/*
 * Supplies the functions behind the date entries of the function table. The three part readers
 * share broken_down, whose zeroed result on failure makes them return 0, while date_helper lets
 * the exception of Date through.
 */
#include "operations/expression/date_helpers.h"

#include <ctime>

namespace velkor {
namespace {

SYSTEMTIME broken_down(Date date)
{
    SYSTEMTIME time;
    if (!VariantTimeToSystemTime(date.value(), time))
        return SYSTEMTIME();
    return time;
}

}  // namespace

unsigned day_helper(Date date)
{
    return broken_down(date).wDay;
}

unsigned month_helper(Date date)
{
    return broken_down(date).wMonth;
}

unsigned year_helper(Date date)
{
    return broken_down(date).wYear;
}

Date date_helper(unsigned year, unsigned month, unsigned day)
{
    return Date(year, month, day);
}

Date today_helper()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 become 2024 and 1.
    return Date(static_cast<unsigned>(local.tm_year + 1900), static_cast<unsigned>(local.tm_mon + 1),
                static_cast<unsigned>(local.tm_mday));
}

}  // namespace velkor
