#pragma once
// Storing a shape that is simple by construction (a part of a simplified
// shape, a segment between two distinct points, a point) without simplifying
// it again, as the ordinary store of a converter would.
#include "platform/geometry/fwd.h"

class IRowBuffer;

namespace utils {

// Puts the shape into the buffer as it is, Z-aware when the output keeps Z.
// False when the buffer refuses it so; the caller then stores it the
// ordinary way, which simplifies and repairs. True without doing anything
// for a buffer that has no shape.
bool put_simple_shape(IRowBuffer* buffer, IGeometry* shape, bool has_z);

// True for a polyline of one straight segment between two distinct points
// with finite coordinates, which is simple as it is.
bool is_simple_segment_line(IGeometry* shape);

// A polygon made of one exterior ring and its holes, taken from a
// simplified polygon, gets its exterior ring first, the order that
// simplification gives; true for a shape that is no polygon. False for a
// polygon without exactly one exterior ring.
bool put_exterior_ring_first(IGeometry* piece);

}  // namespace utils
