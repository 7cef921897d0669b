#pragma once
// A shape some of whose vertices lie outside the domain of the projection
// into the map's system (data along the edge of a world projection, a
// hair's breadth beyond it): what can be projected is drawn, the rest of its
// vertices left out.
#include "platform/geometry/fwd.h"

class CoordinateTransform;

namespace carto {

// The polygon or polyline projected vertex by vertex with `transform`
// (from the shape's system to `target`): vertices that do not project are
// left out, and a part left with too few vertices goes. Null for other
// shapes and when no part is left.
IGeometryPtr partly_projected(IGeometry* shape, const CoordinateTransform& transform, ISpatialReference* target);

}  // namespace carto
