#pragma once
// A hash map from contour vertices to chain IDs in one flat array (open
// addressing, linear probing): the chainer looks up every segment end, and
// a node per entry would cost an allocation each.
#include <cstdint>
#include <vector>

#include "operations/surface/isoline_point.h"

class IsolinePointMap {
public:
    using Value = std::uint32_t;

    // The value at the point, or null.
    const Value* find(const IsolinePoint& point) const;
    Value* find(const IsolinePoint& point);
    // Adds the point with the value unless it is there; false if it was.
    bool try_emplace(const IsolinePoint& point, Value value);
    // Removes the point if it is there.
    void erase(const IsolinePoint& point);

private:
    // A free slot holds the value `empty`, which no chain ID reaches.
    static constexpr Value empty = 0xFFFFFFFFu;
    struct Slot {
        std::uint64_t key = 0;
        Value value = empty;
    };

    static std::uint64_t key_of(const IsolinePoint& point)
    {
        return (std::uint64_t(std::uint32_t(point.y)) << 32) | std::uint32_t(point.x);
    }
    std::size_t home_of(std::uint64_t key) const
    {
        return std::size_t((key ^ (key >> 29)) * 0x9E3779B97F4A7C15ull >> shift_);
    }
    std::size_t slot_of(std::uint64_t key) const;
    void grow();

    std::vector<Slot> slots_;
    std::size_t size_ = 0;
    // Home slot: the top bits of the mixed key, 64 - shift_ of them.
    int shift_ = 64;
};
