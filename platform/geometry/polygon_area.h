#pragma once
// The area of a polygon held as straight rings, as Polygon::Area gives it
// after Simplify, measured on the rings themselves: the per-row path of
// tools that measure many stored polygons without making shape objects.
#include <optional>
#include <vector>

#include "platform/geometry/path_data.h"

namespace geometry {

// The rings are each polygon's exterior ring, then its holes, as a stored
// polygon or multi-polygon lists them; they are measured as Simplify would
// leave them (cleaned, ordered and turned), and may be left so. Nullopt when Simplify would rebuild them (the
// polygon is not valid) or GEOS cannot decide: the caller then measures a
// shape.
std::optional<double> simplified_polygon_area(std::vector<PathData>& rings);

}  // namespace geometry
