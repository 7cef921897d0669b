#include "operations/table/hull_interior.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velkor {

hull_interior::hull_interior(const std::vector<CHPoint>& corners)
{
    if (corners.size() < 3)
        return;
    sides_.reserve(corners.size());
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const CHPoint& a = corners[i];
        const CHPoint& b = corners[(i + 1) % corners.size()];
        const double dx = b.x - a.x;
        const double dy = b.y - a.y;
        sides_.push_back({a, dx, dy, repeat_box * (std::fabs(dx) + std::fabs(dy))});
    }
    rectangle_ = inner_rectangle(corners);
}

bool hull_interior::inside_every_side(const CHPoint& p) const
{
    // The cross product is computed in doubles; its error stays well under
    // the slack allowed here, so a point passed is inside for certain.
    constexpr double slack = 8 * std::numeric_limits<double>::epsilon();
    return !sides_.empty() && std::all_of(sides_.begin(), sides_.end(), [&](const side& s) {
        const double along = s.dx * (p.y - s.from.y);
        const double across = s.dy * (p.x - s.from.x);
        return along - across > s.box_reach + slack * (std::fabs(along) + std::fabs(across));
    });
}

hull_interior::rectangle hull_interior::inner_rectangle(const std::vector<CHPoint>& corners) const
{
    CHPoint centre;
    double left = corners.front().x, right = left, bottom = corners.front().y, top = bottom;
    for (const CHPoint& c : corners) {
        centre.x += c.x / double(corners.size());
        centre.y += c.y / double(corners.size());
        left = std::min(left, c.x);
        right = std::max(right, c.x);
        bottom = std::min(bottom, c.y);
        top = std::max(top, c.y);
    }
    // Nearly the largest one of the hull's proportions about the centre.
    const double aspect = (right - left) / (top - bottom);
    double half_height = std::numeric_limits<double>::infinity();
    for (const side& s : sides_) {
        const double room = s.dx * (centre.y - s.from.y) - s.dy * (centre.x - s.from.x);
        half_height = std::min(half_height, room / (std::fabs(s.dy) * aspect + std::fabs(s.dx)));
    }
    half_height *= 0.98;
    const double half_width = half_height * aspect;
    if (!(half_height > 0) || !(half_width > 0))
        return {};
    const rectangle found{centre.x - half_width, centre.y - half_height, centre.x + half_width, centre.y + half_height};
    // Its corners deep inside put every point of it deep inside: the hull is
    // convex.
    for (const CHPoint& corner : {CHPoint{found.x0, found.y0}, CHPoint{found.x1, found.y0}, CHPoint{found.x1, found.y1},
                                  CHPoint{found.x0, found.y1}})
        if (!inside_every_side(corner))
            return {};
    return found;
}

}  // namespace velkor
