#pragma once
// The boundary of a polygon as the adjacency operators compare it: the
// polygon made simple first, and the boundary itself too when asked.
#include <cstdint>
#include <vector>

#include "platform/geometry/fwd.h"

struct XY;

// `polygon` is simplified in place. Both sides of a shared stretch see it
// the same way only when both polygons are made simple first: a ring that
// runs over itself or crosses itself would otherwise give stretches that
// belong to neither side.
// When `simple` is given, it tells whether the simplified boundary came out
// of the polygon simple as it was, untouched by the simplification.
IGeometryPtr polygon_boundary(IGeometry* polygon, bool simplify_boundary, bool* simple = nullptr);

// Appends the vertices of the boundary's paths to `points` and, for each
// path with vertices, one past its last point (counted from `first_point`)
// to `path_ends`. False, with nothing appended, for curved segments, which
// only an overlay compares.
bool append_boundary_lines(IGeometry* boundary, std::size_t first_point, std::vector<XY>& points,
                           std::vector<std::uint32_t>& path_ends);

// True when the shape carries Z or M values, which plain coordinates lose.
bool has_z_or_m(IGeometry* shape);
