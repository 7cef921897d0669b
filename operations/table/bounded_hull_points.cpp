/*
 * Keeps a group's hull points few by discarding those deep inside the hull of the points held.
 * When add finds the buffer full, reduce sorts the points, builds their hull, derives an interior
 * region from it and erases what that region holds; add then tests later points against the same
 * region. merge joins two such sets, and order gives the final sequence and tells whether the
 * reduced set may be used.
 */
#include "operations/table/bounded_hull_points.h"

#include <algorithm>
#include <cmath>

#include "operations/hull/cancel_steps.h"
#include "operations/hull/exact_orientation.h"
#include "operations/table/points_hull.h"

namespace velkor {
namespace {

int turn(const CHPoint& a, const CHPoint& b, const CHPoint& c)
{
    return exact_orientation(a.x, a.y, b.x, b.y, c.x, c.y);
}

// The corners of the convex hull of points ordered by X, then Y, without
// repeats, counter-clockwise; none when they are collinear.
std::vector<CHPoint> hull_corners(const std::vector<CHPoint>& points, cancel_steps& steps)
{
    std::vector<CHPoint> hull;
    if (points.size() < 3)
        return hull;
    hull.reserve(points.size() + 1);
    for (const CHPoint& p : points) {
        steps.step();
        // Pops right turns and collinear points alike, so only true corners stay. The exact
        // orientation test keeps rounding from choosing the wrong side.
        while (hull.size() >= 2 && turn(hull[hull.size() - 2], hull.back(), p) <= 0)
            hull.pop_back();
        hull.push_back(p);
    }
    const std::size_t lower = hull.size();
    for (auto it = points.rbegin() + 1; it != points.rend(); ++it) {
        steps.step();
        // The second pass runs back from the last point for the upper chain; the size test keeps
        // it from popping the finished lower one.
        while (hull.size() > lower && turn(hull[hull.size() - 2], hull.back(), *it) <= 0)
            hull.pop_back();
        hull.push_back(*it);
    }
    // The backward pass ends on the first point, which is already at the front. For collinear
    // points just the two ends are left, and the result is cleared.
    hull.pop_back();
    if (hull.size() < 3)
        hull.clear();
    return hull;
}

bool by_x_then_y(const CHPoint& a, const CHPoint& b)
{
    return a.x < b.x || (a.x == b.x && a.y < b.y);
}

}  // namespace

void bounded_hull_points::merge(bounded_hull_points&& other)
{
    if (points_.empty())
        points_.swap(other.points_);
    else
        points_.insert(points_.end(), other.points_.begin(), other.points_.end());
    other.points_ = {};
    // Either interior remains valid for the union, whose hull can only grow. No reduction happens
    // here, so the buffer may exceed the bound until a later add.
    if (!reduced_)
        reduced_ = std::move(other.reduced_);
    else if (other.dropped_any())
        reduced_->dropped = true;
}

void bounded_hull_points::reduce(std::size_t bound)
{
    cancel_steps steps;
    // Exact repeats go now: ordering the points for the hull drops them too.
    std::sort(points_.begin(), points_.end(), steps.counting(by_x_then_y));
    points_.erase(std::unique(points_.begin(), points_.end(),
                              [](const CHPoint& a, const CHPoint& b) { return a.x == b.x && a.y == b.y; }),
                  points_.end());
    if (!reduced_)
        reduced_ = std::make_unique<reduction>();
    reduction& state = *reduced_;
    state.interior = hull_interior(hull_corners(points_, steps));
    // Counted after the exact repeats are gone, so their removal alone does not set dropped. The
    // flag stays set once any reduction has let a point go.
    const std::size_t before = points_.size();
    std::erase_if(points_, [&](const CHPoint& p) {
        steps.step();
        return state.interior.holds(p);
    });
    state.dropped = state.dropped || points_.size() != before;
    // Room for at least as many new points as are kept.
    while (points_.size() * 2 > bound)
        bound *= 2;
    // The bound must be above zero on entry, or the doubling would not end; add sees to that. With
    // bound 1000 and 600 points kept, 1200 > 1000 makes it 2000.
    state.bound = bound;
}

bool bounded_hull_points::order()
{
    order_hull_points(points_);
    if (!dropped_any())
        return true;
    // Relies on the order by X: once the gap in X reaches repeat_box, no later point can be a
    // repeat of this one.
    for (std::size_t i = 0; i < points_.size(); ++i)
        for (std::size_t j = i + 1; j < points_.size() && points_[j].x - points_[i].x < repeat_box; ++j)
            if (points_[j] == points_[i])
                return false;
    return true;
}

}  // namespace velkor
