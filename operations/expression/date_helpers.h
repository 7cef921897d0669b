#pragma once
// Value functions of the date functions.
#include "operations/expression/date.h"

namespace velkor {

// Day, Month, Year of the date; 0 for a date the platform cannot break down.
unsigned day_helper(Date date);
unsigned month_helper(Date date);
unsigned year_helper(Date date);
// Date(year, month, day): midnight of that day, or velkor::exception "Date
// construction failed".
Date date_helper(unsigned year, unsigned month, unsigned day);
// Today(): midnight of the current local date.
Date today_helper();

}  // namespace velkor
