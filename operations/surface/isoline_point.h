#pragma once
// A contour vertex in thousandths of a grid step. Snapping to this fixed grid
// makes the ends of segments from neighbouring cells compare exactly equal.
#include <compare>
#include <cstddef>
#include <cstdint>

struct IsolinePoint {
    std::int32_t x = 0;
    std::int32_t y = 0;

    friend bool operator==(const IsolinePoint&, const IsolinePoint&) = default;
    // By y, then x.
    friend std::strong_ordering operator<=>(const IsolinePoint& a, const IsolinePoint& b)
    {
        if (auto order = a.y <=> b.y; order != 0)
            return order;
        return a.x <=> b.x;
    }
};

struct IsolinePointHash {
    std::size_t operator()(const IsolinePoint& p) const noexcept
    {
        const auto key = (std::uint64_t(std::uint32_t(p.y)) << 32) | std::uint32_t(p.x);
        return std::size_t((key ^ (key >> 29)) * 0x9E3779B97F4A7C15ull);
    }
};
