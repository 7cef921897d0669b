#pragma once
// The points a group's convex hull is built from, held within a bound: when
// the buffer fills, the points whose tolerance box lies strictly inside the
// hull of what it holds are let go. The hull of all points is the hull of
// the rest, and so is the builders' trace of it (same start, vertices and
// collinear points) as long as no two points kept are repeats within the
// builders' point tolerance (see order()). The run's cancel is asked every
// 65,536 points added and steps of a reduction, on the thread's cancel
// scope.
#include <cstddef>
#include <memory>
#include <vector>

#include "operations/hull/cancel_steps.h"
#include "operations/hull/ch_point.h"
#include "operations/table/hull_interior.h"

namespace velkor {

class bounded_hull_points {
public:
    // bound: how many points are held before those deep inside their hull
    // are let go, the same on every call; 0 keeps every point (the detailed
    // hull needs them all). It doubles where the points kept fill half.
    void add(const CHPoint& point, std::size_t bound)
    {
        added_.step();
        if (reduced_) {
            // Deep inside the hull so far: let go at once.
            if (reduced_->interior.holds(point)) {
                reduced_->dropped = true;
                return;
            }
            bound = reduced_->bound;
        }
        points_.push_back(point);
        if (bound != 0 && points_.size() >= bound)
            reduce(bound);
    }
    // Takes over the other's points, as those of another key of one group.
    void merge(bounded_hull_points&& other);

    // Orders the points kept as order_hull_points does. False when points
    // were let go and two kept are repeats within the point tolerance: the
    // builders' dropping of repeats may then depend on the points let go, so
    // the hull must be built from all the points instead.
    bool order();

    std::vector<CHPoint>& points() noexcept { return points_; }
    bool dropped_any() const noexcept { return reduced_ && reduced_->dropped; }

private:
    void reduce(std::size_t bound);

    // Only groups that reached the bound carry this.
    struct reduction {
        std::size_t bound = 0;
        // Inside the hull of the points held at the last reduction.
        hull_interior interior;
        bool dropped = false;
    };

    std::vector<CHPoint> points_;
    std::unique_ptr<reduction> reduced_;
    cancel_steps added_;
};

}  // namespace velkor
