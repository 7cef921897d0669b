#pragma once
// The points deep inside a convex polygon: those whose box of the builders'
// repeat tolerance lies strictly inside it, told for certain despite the
// rounding of the doubles. A point is told in time that grows as the log of
// the corners: a hull of millions of corners (a long ring's) is asked about
// every point of the group.
#include <cstddef>
#include <vector>

#include "operations/hull/ch_point.h"

namespace velkor {

// Half the side of the box around a point that holds every point the
// builders take for a repeat of it (CHPoint's 9e-6), with room to spare.
inline constexpr double repeat_box = 1e-5;

class hull_interior {
public:
    // Holds no point.
    hull_interior() = default;
    // corners: counter-clockwise, no three collinear; fewer than three hold
    // no point.
    explicit hull_interior(std::vector<CHPoint> corners);

    bool holds(const CHPoint& p) const
    {
        return (p.x >= rectangle_.x0 && p.x <= rectangle_.x1 && p.y >= rectangle_.y0 && p.y <= rectangle_.y1) ||
            box_inside(p);
    }

    // The turns decided so far against the polygon's sides and diagonals:
    // the work of holds beyond its rectangle.
    std::size_t turns_taken() const noexcept { return turns_taken_; }

private:
    // An axis-parallel rectangle deep inside, which answers most points
    // inside with four comparisons; empty when none was found.
    struct rectangle {
        double x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    };

    // Every corner of the point's box, rounded outwards, strictly inside.
    bool box_inside(const CHPoint& p) const;
    // Found in the fan of triangles about the first corner by bisection,
    // each turn decided exactly.
    bool strictly_inside(const CHPoint& q) const;
    int turn(const CHPoint& a, const CHPoint& b, const CHPoint& c) const;
    rectangle inner_rectangle() const;

    std::vector<CHPoint> corners_;
    rectangle rectangle_;
    mutable std::size_t turns_taken_ = 0;
};

}  // namespace velkor
