#pragma once
// Storing a polygon held as rings into a buffer of this library without
// making a shape object for it: the per-part path of tools that write many
// small polygons taken from a larger one.
#include <vector>

#include "platform/geometry/ring_grouping.h"

class IRowBuffer;
class IRow;

namespace gdb {

// Puts the polygon made of these closed straight rings (an exterior ring
// and its holes, as a simplified polygon keeps them) into the buffer as its
// shape, as putref_Shape would put a polygon holding them that has no
// spatial reference. False, with the buffer unchanged, for a buffer made
// elsewhere, a class that keeps no polygons or keeps Z or M values, rings
// that are curved or open, or a shape the class refuses: the caller then
// puts a shape object.
bool put_polygon_rings(IRowBuffer* buffer, const geometry::RingList& rings);

// The rings of a row of this library that holds a plain 2-D polygon or
// multi-polygon, as its shape copy would hold them (each polygon's exterior
// ring, then its holes), read without making that copy; false for any
// other row or shape.
bool stored_polygon_rings(IRow* row, std::vector<geometry::PathData>& rings);

}  // namespace gdb
