#pragma once
// Shapes across the seam of a world map. In a geographic system longitudes
// end at the 180th meridian; in a projection of the whole world they end
// half a turn from its central meridian. A shape that crosses that seam,
// projected point by point, joins its two sides straight across the whole
// map. These cut it at the seam, so each side lies at its own edge.
#include <optional>

#include "platform/geometry/fwd.h"

// Half a turn in the units of a geographic system; 0 for another one.
double half_turn_of(ISpatialReference* reference);

// The longitude, in the degrees of the geographic `source`, where the
// projected `target` cuts the world (half a turn from its central
// meridian); none when either system is not of that kind.
std::optional<double> projection_seam(ISpatialReference* source, ISpatialReference* target);

// The polygon or polyline of a geographic system cut along the meridian
// `seam`, its two sides a hair apart so that each projects to its own edge;
// the shape itself when it does not cross the meridian or is of another kind.
IGeometryPtr cut_at_meridian(IGeometry* shape, double seam);

// A polygon or polyline just projected into a geographic system whose parts
// jump across the 180th meridian between two vertices: a copy whose parts
// go on past it and are then cut there, the pieces beyond it put back half
// a turn further round. The shape itself when nothing jumps.
IGeometryPtr cut_at_date_line(IGeometry* shape);
