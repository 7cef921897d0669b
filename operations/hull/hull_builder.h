#pragma once
// Base of the hull builders: prepares a caller-owned point list, then traces
// the hull when three or more points remain.
#include <algorithm>
#include <deque>
#include <vector>

template <class Point>
class HullBuilder {
public:
    // The builder reorders `points` in place (sort, repeated points dropped)
    // and may append to it; the list must outlive the builder.
    explicit HullBuilder(std::vector<Point>& points) : points(points) {}
    // Callers own builders through this base.
    virtual ~HullBuilder() = default;

    HullBuilder(const HullBuilder&) = delete;
    HullBuilder& operator=(const HullBuilder&) = delete;

    // Runs once; a second run would append to the first result.
    std::deque<Point>& build()
    {
        prepare();
        if (points.size() > 2)
            trace();
        else
            hull.insert(hull.end(), points.begin(), points.end());
        return hull;
    }

    // False, doing nothing, when there is no point.
    virtual bool prepare() = 0;
    // False when the trace failed (out of memory); `hull` then holds what was
    // pushed so far.
    virtual bool trace() = 0;

protected:
    // Keeps the first of each run of points equal to it within the point
    // tolerance.
    void drop_repeated_points() { points.erase(std::unique(points.begin(), points.end()), points.end()); }
    // The first point in list order with the smallest y.
    typename std::vector<Point>::iterator lowest_point()
    {
        return std::min_element(points.begin(), points.end(), [](const Point& a, const Point& b) { return a.y < b.y; });
    }

    std::vector<Point>& points;
    std::deque<Point> hull;
};
