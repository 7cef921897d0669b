#pragma once
// The date value of the expression language: one OLE automation date.
#include "platform/com/ole_date.h"

namespace velkor {

class Date {
public:
    // Midnight of that day. Throws velkor::exception "Date construction
    // failed" for a year, month or day that names no date (a year beyond
    // 16 bits is refused, not wrapped).
    Date(unsigned year, unsigned month, unsigned day);
    explicit Date(DATE value) noexcept : value_(value) {}

    DATE value() const noexcept { return value_; }

private:
    DATE value_;
};

}  // namespace velkor
