#pragma once
// The convex hull of points in the plane.
#include <vector>

namespace velkor {

struct PlanePoint {
    double x = 0;
    double y = 0;
};

// The hull vertices in clockwise ring order (not closed). The points are sorted by x,
// then y, and a point equal to the one before it within 9e-6 in both x and
// y is dropped; fewer than three remaining points are returned as they are.
// Collinear input gives its two end points.
std::vector<PlanePoint> plane_convex_hull(std::vector<PlanePoint> points);

}  // namespace velkor
