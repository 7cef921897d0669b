#pragma once
// Distances along a curve made of several parts, as one run from the start
// of the first part to the end of the last.
#include <vector>

#include "platform/geometry/icurve.h"
#include "platform/geometry/path_data.h"

namespace geometry {

double total_length(const std::vector<const PathData*>& parts);

// The point at `distance` (or at that ratio of the length), with the unit
// direction there.
Vertex point_along(const std::vector<const PathData*>& parts, esriSegmentExtension extension, double distance,
                   bool as_ratio, double* dx, double* dy);

// Points at growing distances along the parts, each walked on from the one
// before, so that k points along n vertices cost n + k steps, not n * k.
// Each is the point point_along gives without extension. The parts must
// outlive the walk.
class PointsAlong {
public:
    explicit PointsAlong(const std::vector<const PathData*>& parts);

    double total() const { return total_; }
    // The point at `distance`, which is not less than the one asked before.
    Vertex at(double distance);

private:
    std::vector<const PathData*> parts_;
    double total_ = 0.0;
    // Where the last point lay: its part, the distance at the part's start
    // and the part's length, its segment and the distance to that segment
    // within the part.
    std::size_t part_ = 0;
    double start_ = 0.0;
    double part_length_ = 0.0;
    std::size_t segment_ = 0;
    double walked_ = 0.0;
};

// The pieces of the parts between two distances (or ratios), in order.
std::vector<PathData> pieces_along(const std::vector<const PathData*>& parts, double from_distance, double to_distance,
                                   bool as_ratio);

}  // namespace geometry
