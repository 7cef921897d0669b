#pragma once
// The points deep inside a convex polygon: those whose box of the builders'
// repeat tolerance lies strictly inside it, told for certain despite the
// rounding of the doubles.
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
    explicit hull_interior(const std::vector<CHPoint>& corners);

    bool holds(const CHPoint& p) const
    {
        return (p.x >= rectangle_.x0 && p.x <= rectangle_.x1 && p.y >= rectangle_.y0 && p.y <= rectangle_.y1) ||
            inside_every_side(p);
    }

private:
    // An edge, ready to tell whether a point's box lies strictly on its inner
    // (left) side.
    struct side {
        CHPoint from;
        double dx = 0, dy = 0;
        double box_reach = 0;
    };
    // An axis-parallel rectangle deep inside, which answers most points
    // inside with four comparisons; empty when none was found.
    struct rectangle {
        double x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    };

    bool inside_every_side(const CHPoint& p) const;
    rectangle inner_rectangle(const std::vector<CHPoint>& corners) const;

    std::vector<side> sides_;
    rectangle rectangle_;
};

}  // namespace velkor
