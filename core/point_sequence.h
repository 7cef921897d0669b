#pragma once
// Turning loose points and loose curves into ordered point sequences: points
// around their centroid, curves chained into one ring, the ends where three
// or more curves meet, the mean of a point collection.
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/geometry/fwd.h"

namespace utils {

// X and Y of a point, shared by the holders that collect them; spatial
// reference, Z and M are not carried.
struct shared_point {
    double x = 0;
    double y = 0;
};
using shared_point_ptr = std::shared_ptr<shared_point>;

// Polar angle of `point` about `centre`, from 0 up to 2 pi; 0 when they coincide.
double point_angle(const shared_point& centre, const shared_point& point);

// Indexes of `points` by ascending angle about `centre`; points on one ray
// come nearer first, and ties keep their order.
std::vector<std::size_t> order_by_angle(const shared_point& centre, const std::vector<shared_point>& points);

// The points that occur three or more times (exactly equal coordinates),
// once each, in ascending x and then y.
std::vector<shared_point> repeated_thrice(std::vector<shared_point> points);

// A new point with that X and Y.
IPointPtr make_point(const shared_point& point);
shared_point_ptr to_shared_point(IPoint* point);

// Appends the points to `out` counter-clockwise about their centroid,
// starting at angle 0.
void add_points_by_angle(const std::vector<shared_point_ptr>& points, IPointCollection* out);

// One polygon ring made of all vertices of the curves, each turned to run
// counter-clockwise about their common centre and taken in ascending angle
// of its start. The curves are reversed in place where needed. The polygon
// is not simplified here; no curves give an empty polygon. A member that is
// not a curve raises _com_error.
IPolygonPtr join_curves_by_angle(IGeometryCollection* curves);

// The curve ends at which three or more ends of the curves meet, without
// tolerance, in ascending x and then y.
std::vector<shared_point_ptr> find_branch_points(IGeometryCollection* curves);

// The point at the mean X and Y of the vertices, with the collection's
// spatial reference; null for a null or empty collection.
IPointPtr mean_point(IPointCollection* points);

}  // namespace utils
