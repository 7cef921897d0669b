#pragma once
// Coordinates a map can show: finite, and small enough that a double still
// resolves them below a metre and a view of them has a finite scale.
#include <cmath>

namespace geometry {

inline constexpr double largest_mappable_coordinate = 1e15;

inline bool is_mappable(double value)
{
    return std::isfinite(value) && std::fabs(value) <= largest_mappable_coordinate;
}

}  // namespace geometry
