#include "operations/table/hull_interior.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "operations/hull/exact_orientation.h"

namespace velkor {

hull_interior::hull_interior(std::vector<CHPoint> corners)
{
    if (corners.size() < 3)
        return;
    corners_ = std::move(corners);
    rectangle_ = inner_rectangle();
}

int hull_interior::turn(const CHPoint& a, const CHPoint& b, const CHPoint& c) const
{
    ++turns_taken_;
    return exact_orientation(a.x, a.y, b.x, b.y, c.x, c.y);
}

bool hull_interior::box_inside(const CHPoint& p) const
{
    if (corners_.empty())
        return false;
    // Rounded outwards, the corners span at least the whole box; the polygon
    // is convex, so it holds the box when it holds them.
    constexpr double up = std::numeric_limits<double>::infinity();
    const double left = std::nextafter(p.x - repeat_box, -up);
    const double right = std::nextafter(p.x + repeat_box, up);
    const double bottom = std::nextafter(p.y - repeat_box, -up);
    const double top = std::nextafter(p.y + repeat_box, up);
    return strictly_inside({left, bottom}) && strictly_inside({right, bottom}) && strictly_inside({right, top}) &&
        strictly_inside({left, top});
}

bool hull_interior::strictly_inside(const CHPoint& q) const
{
    // The rays from the first corner to the others turn counter-clockwise,
    // less than half a turn in all: q lies left of those before its wedge.
    const CHPoint& origin = corners_.front();
    std::size_t low = 1;
    std::size_t high = corners_.size() - 1;
    if (turn(origin, corners_[low], q) <= 0 || turn(origin, corners_[high], q) >= 0)
        return false;
    while (high - low > 1) {
        const std::size_t middle = low + (high - low) / 2;
        if (turn(origin, corners_[middle], q) > 0)
            low = middle;
        else
            high = middle;
    }
    return turn(corners_[low], corners_[high], q) > 0;
}

hull_interior::rectangle hull_interior::inner_rectangle() const
{
    CHPoint centre;
    double left = corners_.front().x, right = left, bottom = corners_.front().y, top = bottom;
    for (const CHPoint& c : corners_) {
        centre.x += c.x / double(corners_.size());
        centre.y += c.y / double(corners_.size());
        left = std::min(left, c.x);
        right = std::max(right, c.x);
        bottom = std::min(bottom, c.y);
        top = std::max(top, c.y);
    }
    // Nearly the largest one of the hull's proportions about the centre.
    const double aspect = (right - left) / (top - bottom);
    double half_height = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < corners_.size(); ++i) {
        const CHPoint& from = corners_[i];
        const CHPoint& to = corners_[(i + 1) % corners_.size()];
        const double dx = to.x - from.x;
        const double dy = to.y - from.y;
        const double room = dx * (centre.y - from.y) - dy * (centre.x - from.x);
        half_height = std::min(half_height, room / (std::fabs(dy) * aspect + std::fabs(dx)));
    }
    half_height *= 0.98;
    const double half_width = half_height * aspect;
    if (!(half_height > 0) || !(half_width > 0))
        return {};
    const rectangle found{centre.x - half_width, centre.y - half_height, centre.x + half_width, centre.y + half_height};
    // Its corners' boxes inside put every point's box of it inside: the hull
    // is convex.
    for (const CHPoint& corner : {CHPoint{found.x0, found.y0}, CHPoint{found.x1, found.y0}, CHPoint{found.x1, found.y1},
                                  CHPoint{found.x0, found.y1}})
        if (!box_inside(corner))
            return {};
    return found;
}

}  // namespace velkor
