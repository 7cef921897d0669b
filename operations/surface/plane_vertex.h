#pragma once
// A point of the plane, for the triangulations of the surface operations.

namespace velkor {

struct PlaneVertex {
    double x = 0.0;
    double y = 0.0;

    friend bool operator==(const PlaneVertex&, const PlaneVertex&) = default;
};

}  // namespace velkor
