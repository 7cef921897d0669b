#include "operations/hull/convex_hull_builder.h"

#include <algorithm>
#include <new>

#include "operations/hull/cancel_steps.h"
#include "operations/hull/exact_orientation.h"
#include "operations/hull/polar_angle_less.h"

template <class Point>
bool ConvexHullBuilder<Point>::prepare()
{
    auto& points = this->points;
    if (points.empty())
        return false;
    const Point pivot = *this->lowest_point();
    // Every other point lies on or above the pivot's line, so the order runs
    // from its right by growing angle and ends with the pivot.
    velkor::cancel_steps steps;
    std::sort(points.begin(), points.end(), steps.counting(velkor::polar_angle_less<Point>(pivot)));
    this->drop_repeated_points();
    return true;
}

template <class Point>
bool ConvexHullBuilder<Point>::trace()
{
    const auto& points = this->points;
    auto& hull = this->hull;
    velkor::cancel_steps steps;
    try {
        const Point last = points[points.size() - 2];
        hull.push_back(last);
        Point candidate = points.back();
        for (auto it = points.begin(); it != points.end();) {
            const Point& top = hull.back();
            const Point& p = *it;
            steps.step();
            // A right turn at the candidate takes it off the hull. The bottom
            // of the stack stays: only a point misplaced by the rounding of
            // the angle order could turn right there, and an empty stack has
            // no top to test against.
            if (hull.size() > 1 && velkor::exact_orientation(top.x, top.y, candidate.x, candidate.y, p.x, p.y) < 0) {
                candidate = top;
                hull.pop_back();
                continue;
            }
            hull.push_back(candidate);
            candidate = p;
            ++it;
        }
        hull.push_back(candidate);
        hull.push_back(last);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

template class ConvexHullBuilder<velkor::CHPoint>;
