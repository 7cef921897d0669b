#pragma once
// Polylines taken apart into single parts and cut by other shapes.
#include <deque>

#include "platform/geometry/fwd.h"

namespace utils {

// The parts of the simplified geometry, each as a simplified single-part
// polyline, in part order; none for a null or empty geometry.
std::deque<IGeometryPtr> single_parts(IGeometry* geometry);

// Cuts every piece by every cutter, the last cutter first: a polyline
// cutter as it is, a polygon by its boundary; a cutter that is neither is
// skipped. A piece that a cutter does not split stays as it is; the parts of
// a split piece are taken apart into single parts. Returns the pieces left
// after the last cutter.
std::deque<IGeometryPtr> cut_pieces(std::deque<IGeometryPtr> pieces, std::deque<IGeometryPtr> cutters);

}  // namespace utils
