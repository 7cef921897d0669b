/*
 * Turns year, month and day into an OLE automation date by way of SYSTEMTIME, with one exception
 * for both a part that does not fit and a date that does not convert.
 */
#include "operations/expression/date.h"

#include <cstdint>
#include <limits>

#include "core/exception.h"
#include "core/resource_text.h"
#include "res/string_ids.h"

namespace velkor {
namespace {

[[noreturn]] void construction_failed()
{
    throw exception(load_string(res::str::date_construction_failed));
}

std::uint16_t date_part(unsigned value)
{
    // Without this test month 65537 would wrap to 1 and pass for January.
    if (value > std::numeric_limits<std::uint16_t>::max())
        construction_failed();
    return static_cast<std::uint16_t>(value);
}

}  // namespace

Date::Date(unsigned year, unsigned month, unsigned day) : value_(0)
{
    SYSTEMTIME time;
    time.wYear = date_part(year);
    time.wMonth = date_part(month);
    time.wDay = date_part(day);
    if (!SystemTimeToVariantTime(time, value_))
        construction_failed();
}

}  // namespace velkor
