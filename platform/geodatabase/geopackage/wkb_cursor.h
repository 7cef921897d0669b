#pragma once
// Stepping through plain WKB held in memory, every step bounds-checked: a
// step that would pass the end says so instead of reading past it.
#include <cstddef>
#include <cstdint>

#include "platform/geodatabase/byte_order.h"

namespace gdb {

constexpr std::uint32_t wkb_point = 1;
constexpr std::uint32_t wkb_line_string = 2;
constexpr std::uint32_t wkb_polygon = 3;
constexpr std::uint32_t wkb_multi_point = 4;
constexpr std::uint32_t wkb_multi_line_string = 5;
constexpr std::uint32_t wkb_multi_polygon = 6;

class WkbCursor {
public:
    WkbCursor(const unsigned char* at, const unsigned char* end) : at_(at), end_(end) {}

    // A shape's byte order and type.
    bool header(bool& little_endian, std::uint32_t& type)
    {
        if (end_ - at_ < 5 || *at_ > 1)
            return false;
        little_endian = *at_ == 1;
        ++at_;
        return u32(little_endian, type);
    }

    bool u32(bool little_endian, std::uint32_t& value)
    {
        if (end_ - at_ < 4)
            return false;
        value = read_u32(at_, little_endian);
        at_ += 4;
        return true;
    }

    // The start of the next count pairs of doubles, stepped over; null when
    // fewer are left.
    const unsigned char* xy_pairs(std::uint32_t count) { return tuples(count, 2); }

    // The same for count tuples of `doubles` doubles each (XY, XYZ, XYM, XYZM).
    const unsigned char* tuples(std::uint32_t count, unsigned doubles)
    {
        if (static_cast<std::size_t>(end_ - at_) / (std::size_t{8} * doubles) < count)
            return nullptr;
        const unsigned char* first = at_;
        at_ += std::size_t{8} * doubles * count;
        return first;
    }

    bool at_end() const { return at_ == end_; }
    std::size_t left() const { return static_cast<std::size_t>(end_ - at_); }

private:
    const unsigned char* at_;
    const unsigned char* end_;
};

}  // namespace gdb
