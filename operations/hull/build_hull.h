#pragma once
// The hull around the vertices of any shape.
#include <deque>

#include "operations/hull/ch_point.h"
#include "platform/geometry/fwd.h"

namespace velkor {

// The convex hull (convex true) or the detailed hull of all vertices of the
// shape, parts together, X and Y only. A new geometry without spatial
// reference: a point for one hull point, a polyline for two, otherwise a
// polygon whose ring is neither closed nor simplified here (empty for no
// point). Null when the shape has no vertices to offer or a platform call
// fails; it never throws.
IGeometryPtr build_hull(const IGeometryPtr& shape, bool convex);

// The shape of a built hull: a point for one hull point, a polyline for two,
// otherwise a polygon; null when a platform call fails.
IGeometryPtr geometry_of(const std::deque<CHPoint>& hull);

// The aggregation's name for build_hull.
IGeometryPtr hull_of_points(const IGeometryPtr& shape, bool convex);

}  // namespace velkor
