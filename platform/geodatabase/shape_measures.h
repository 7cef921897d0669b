#pragma once
// The geometry-derived values that geodatabases keep in Shape_Length and
// Shape_Area.
class OGRGeometry;

namespace gdb {

// Length of a line; perimeter of a polygon (all rings); 0 for points.
double shape_length(const OGRGeometry& shape);
// Area of a polygon; 0 for other shapes.
double shape_area(const OGRGeometry& shape);

}  // namespace gdb
