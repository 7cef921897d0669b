#pragma once
// The point that a location choice takes of a geometry, for the coordinate
// and centroid tools.
#include <cstdint>

#include "platform/geometry/fwd.h"

namespace velkor {

// Point: the point itself (centre point only). Multipoint: the mean of its
// vertices (null when it has none). Polyline: the point at half its length,
// its FROM or its TO point. Polygon: its centroid, which may lie outside it,
// or its label point, which never does. Null for a null shape. An identifier
// that the shape's type does not offer raises velkor::exception "Unsupported
// point location type.".
IPointPtr location_point(IGeometry* shape, std::int32_t id);

}  // namespace velkor
