#pragma once
// Lengths and areas on the ellipsoid, for shapes whose coordinates are
// longitudes and latitudes: the only measures of them that have a unit.
#include <optional>

#include "platform/geometry/fwd.h"

namespace geometry {

// Metres along the geodesics between successive vertices (curves are
// straightened first). Nullopt for a shape without a geographic coordinate
// system, or one that is not a polyline or a polygon.
std::optional<double> geodesic_length(IGeometry* shape);

// Square metres: the exterior rings less the holes, whichever way each ring
// runs. Nullopt as above, and for a shape that is not a polygon.
std::optional<double> geodesic_area(IGeometry* shape);

}  // namespace geometry
