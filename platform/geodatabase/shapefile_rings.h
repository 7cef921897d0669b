#pragma once
// Shapefiles tell holes from outer rings by their orientation only: outer
// rings clockwise, holes counter-clockwise.
class OGRGeometry;

namespace gdb {

// Orients the rings of a polygon or multipolygon in place; other shapes
// stay as they are.
void orient_rings_for_shapefile(OGRGeometry& shape);

}  // namespace gdb
