#pragma once
// The area that noded lines enclose, by nesting: each face of the lines is
// kept when the faces filling the holes around it are an even number deep
// (a face inside no other, or inside a hole, is kept), and the kept faces
// are dissolved into one area. This is the area GEOS builds from lines,
// made without its search of every later face for each hole and without
// its cascaded union: the face filling a hole is found by the hole's
// extent, and the faces, which meet only along shared edges, are dissolved
// as a coverage.
#include "platform/geometry/geos_handle.h"

namespace geometry {

// `noded`: lines that cross or overlap only at shared vertices.
GeosGeometryPtr area_of_noded_lines(const GEOSGeom_t* noded, const char* operation);

}  // namespace geometry
