#include "operations/hull/detailed_hull_builder.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "operations/hull/exact_orientation.h"
#include "operations/hull/polar_angle_less.h"

namespace {

// Corners whose cosine is above this are notches sharp enough to cut.
constexpr double sharp_corner_cosine = -0.3;
// A right turn just after a step this many times shorter than the one before
// it is a spike and comes off.
constexpr double short_step_ratio_squared = 25.0;

template <class Point>
double squared_distance(const Point& a, const Point& b)
{
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// Cosine of the angle at `corner` between the directions to a and b, by the
// law of cosines.
template <class Point>
double corner_cosine(const Point& a, const Point& corner, const Point& b)
{
    const double g = std::sqrt(squared_distance(a, corner));
    const double h = std::sqrt(squared_distance(b, corner));
    const double o = std::sqrt(squared_distance(a, b));
    return (g * g + h * h - o * o) / (2.0 * g * h);
}

}  // namespace

template <class Point>
bool DetailedHullBuilder<Point>::prepare()
{
    auto& points = this->points;
    if (points.empty())
        return false;
    Point centre{};
    for (const Point& p : points) {
        centre.x += p.x;
        centre.y += p.y;
    }
    centre.x /= static_cast<double>(points.size());
    centre.y /= static_cast<double>(points.size());

    std::sort(points.begin(), points.end(), velkor::polar_angle_less<Point>(centre));
    this->drop_repeated_points();
    std::rotate(points.begin(), this->lowest_point(), points.end());
    return true;
}

template <class Point>
bool DetailedHullBuilder<Point>::trace()
{
    auto& points = this->points;
    auto& hull = this->hull;
    try {
        const Point start = points[0];
        hull.push_back(start);
        Point candidate = points[1];
        Point previous{};
        // Indexes, not iterators: the list may grow below.
        for (std::size_t i = 2; i < points.size();) {
            // Close the walk on the start point.
            if (i == points.size() - 1 && !(points[i] == start))
                points.push_back(start);
            const Point p = points[i];
            if (p == candidate) {
                ++i;
                continue;
            }
            const Point top = hull.back();
            if (velkor::exact_orientation(top.x, top.y, candidate.x, candidate.y, p.x, p.y) < 0 &&
                corner_cosine(top, candidate, p) > sharp_corner_cosine) {
                if (hull.size() > 1) {
                    candidate = top;
                    hull.pop_back();
                    previous = hull.back();
                } else {
                    candidate = p;
                    ++i;
                }
                continue;
            }
            if (hull.size() > 1 && !(previous == hull.back())) {
                const Point turn = hull.back();
                if (velkor::exact_orientation(previous.x, previous.y, turn.x, turn.y, candidate.x, candidate.y) < 0 &&
                    short_step_ratio_squared * squared_distance(turn, candidate) < squared_distance(previous, turn)) {
                    hull.pop_back();
                    continue;
                }
            }
            if (!hull.empty())
                previous = hull.back();
            hull.push_back(candidate);
            candidate = p;
            ++i;
        }
        hull.push_back(start);
        return true;
    } catch (...) {
        return false;
    }
}

template class DetailedHullBuilder<velkor::CHPoint>;
