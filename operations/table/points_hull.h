#pragma once
// The hull of a group of points from their coordinates alone, as the hull
// of their merged multipoint: the points are taken sorted by X, then Y,
// with exact repeats dropped, as a merge leaves them.
#include <vector>

#include "operations/hull/ch_point.h"
#include "platform/geometry/fwd.h"

namespace velkor {

// Sorts the points by X, then Y, and drops exact repeats.
void order_hull_points(std::vector<CHPoint>& points);

// The hull of ordered points with more or fewer than one point: a polygon
// for three or more hull points (simplified), else a polyline or an empty
// shape; in the reference when one is given. Null when the hull cannot be
// built.
IGeometryPtr hull_of_ordered_points(std::vector<CHPoint>& points, bool convex, ISpatialReference* reference);

}  // namespace velkor
