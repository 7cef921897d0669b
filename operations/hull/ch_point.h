#pragma once
// A point of the plane as the hull builders see it.
#include <cmath>

namespace velkor {

struct CHPoint {
    double x = 0.0;
    double y = 0.0;

    // Equal within an absolute 9e-6 in both coordinates, so that vertices
    // stored with slightly different rounding count as one hull point.
    bool operator==(const CHPoint& other) const
    {
        return std::fabs(x - other.x) < 9e-6 && std::fabs(y - other.y) < 9e-6;
    }
};

}  // namespace velkor
