#pragma once
// One vertex as stored in every geometry: X, Y, Z, M next to each other, so a
// run of vertices is a coordinate buffer GEOS can copy in one call. A missing
// Z or M is NaN; an empty point has NaN X and Y.
#include <cmath>
#include <limits>

namespace geometry {

inline constexpr double no_value = std::numeric_limits<double>::quiet_NaN();

struct Vertex {
    double x = no_value;
    double y = no_value;
    double z = no_value;
    double m = no_value;

    bool is_empty() const { return std::isnan(x) || std::isnan(y); }
    bool same_xy(const Vertex& other) const { return x == other.x && y == other.y; }
};

}  // namespace geometry
