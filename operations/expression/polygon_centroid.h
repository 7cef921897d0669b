#pragma once
// The centroid of a polygon computed on its stored rings, without building
// its GEOS form: the area-weighted mean of the triangle fans of the exterior
// rings less those of their holes, summed in the order GEOS sums them.
#include <optional>

#include "platform/geometry/fwd.h"

namespace velkor {

struct PlaneCoordinates {
    double x = 0.0;
    double y = 0.0;
};

// Nothing for a shape that is no polygon of this library, for rings with
// curves and for a polygon without area (its centroid lies on its lines
// or points, which the general computation finds). A ring counts by the
// sign of its net area; for a ring crossing itself that can differ from
// the orientation GEOS reads at its highest point.
std::optional<PlaneCoordinates> polygon_centroid(IGeometry* shape);

}  // namespace velkor
