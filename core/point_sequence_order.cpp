/*
 * Does the arithmetic on plain shared_point values, without geometry objects: sorting by polar
 * angle and finding coordinates that occur at least three times. order_by_angle works out each
 * angle and distance once, sorts those records and returns only indexes, so the input stays
 * untouched and callers can apply the order to parallel lists.
 */
#include <algorithm>
#include <cmath>

#include "core/point_sequence.h"

namespace utils {

namespace {

const double pi = 4 * std::atan(1.0);

// Left squared, since it only decides which of two points is nearer.
double squared_distance(const shared_point& a, const shared_point& b)
{
    return (a.y - b.y) * (a.y - b.y) + (a.x - b.x) * (a.x - b.x);
}

bool has_coordinates(const shared_point& p)
{
    return !std::isnan(p.x) && !std::isnan(p.y);
}

}  // namespace

double point_angle(const shared_point& centre, const shared_point& point)
{
    const double dx = point.x - centre.x;
    const double dy = point.y - centre.y;
    // Vertical directions are settled first, because dy / dx would divide by zero.
    if (dx == 0) {
        if (dy > 0)
            return pi / 2;
        return dy < 0 ? 3 * pi / 2 : 0;
    }
    // atan covers only -pi/2 to pi/2, so the quadrant is restored by an offset. About (0,0), the
    // point (1,-1) gives -pi/4 + 2 pi = 7 pi/4, and (-1,1) gives -pi/4 + pi = 3 pi/4.
    if (dx > 0)
        return dy >= 0 ? std::atan(dy / dx) : std::atan(dy / dx) + 2 * pi;
    return std::atan(dy / dx) + pi;
}

std::vector<std::size_t> order_by_angle(const shared_point& centre, const std::vector<shared_point>& points)
{
    struct entry {
        double angle;
        double distance;
        std::size_t index;
    };
    std::vector<entry> entries;
    entries.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        entries.push_back({point_angle(centre, points[i]), squared_distance(centre, points[i]), i});
    // Equal angles fall back on the distance, equal distances on input order.
    std::stable_sort(entries.begin(), entries.end(), [](const entry& a, const entry& b) {
        if (a.angle != b.angle)
            return a.angle < b.angle;
        return a.distance < b.distance;
    });
    std::vector<std::size_t> order;
    order.reserve(entries.size());
    for (const auto& e : entries)
        order.push_back(e.index);
    return order;
}

std::vector<shared_point> repeated_thrice(std::vector<shared_point> points)
{
    // Points without coordinates meet nothing, and would break the ordering.
    std::erase_if(points, [](const shared_point& p) { return !has_coordinates(p); });
    std::stable_sort(points.begin(), points.end(),
                     [](const shared_point& a, const shared_point& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    std::vector<shared_point> repeated;
    for (auto first = points.begin(); first != points.end();) {
        // Sorting made equal points neighbours, so a run ends at the first different one. `first`
        // matches itself only because NaN was removed; otherwise the loop would never advance.
        auto end = std::find_if(first, points.end(),
                                [&](const shared_point& p) { return p.x != first->x || p.y != first->y; });
        if (end - first >= 3)
            repeated.push_back(*first);
        first = end;
    }
    return repeated;
}

}  // namespace utils
