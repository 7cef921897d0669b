#pragma once
// A shape some of whose vertices lie outside the domain of the projection
// into the map's system (data along the edge of a world projection, a
// hair's breadth beyond it): what can be projected is drawn, the rest of its
// vertices left out.
#include <optional>

#include "platform/geometry/fwd.h"

class CoordinateTransform;

namespace carto {

// The centre of a projection of the whole world, in its coordinates.
struct ProjectionCentre {
    double x = 0;
    double y = 0;
};

// The polygon or polyline projected vertex by vertex with `transform`
// (from the shape's system to `target`): vertices that do not project are
// left out, and a part left with too few vertices goes. Null for other
// shapes and when no part is left. With the centre of the shape's world
// projection, a vertex that does not project is tried once more a hair
// nearer that centre: a vertex on the edge of the world, rounded a hair
// beyond it, then stays. `left_out`, when given, is set when any vertex
// was left out.
IGeometryPtr partly_projected(IGeometry* shape, const CoordinateTransform& transform, ISpatialReference* target,
                              const std::optional<ProjectionCentre>& centre = std::nullopt, bool* left_out = nullptr);

}  // namespace carto
