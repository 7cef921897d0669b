#pragma once
// Shapefiles tell holes from outer rings by their orientation only: outer
// rings clockwise, holes counter-clockwise.
#include <vector>

#include "platform/geometry/vertex.h"

class OGRGeometry;

namespace gdb {

// Orients the rings of a polygon or multipolygon in place; other shapes
// stay as they are.
void orient_rings_for_shapefile(OGRGeometry& shape);

// Whether orient_rings_for_shapefile would turn a ring of these vertices,
// the polygon's first (exterior) ring or a later one: the same sum, so the
// same answer, without an OGR ring.
bool shapefile_turns_ring(const std::vector<geometry::Vertex>& ring, bool exterior);

}  // namespace gdb
