#pragma once
// Valid rings for rings that are not: the rings are noded and their faces
// kept by nesting, as GEOS builds areas (a face inside no other, or inside
// a hole, is kept). The rings are grouped (an exterior ring with its
// holes) and the groups split into clusters that touch each other's lines
// or areas; a cluster of one valid group comes out as it is, and only the
// rest is noded and rebuilt, so the cost of repair falls on the few rings
// that need it (a country's one self-touching coast, not its hundreds of
// islands). The result is the one that rebuilding all rings at once gives,
// and rings whose clusters would take more tests than a few per group
// (hundreds of rings nested in each other) are rebuilt so.
#include <vector>

#include "platform/geometry/path_data.h"
#include "platform/geometry/ring_grouping.h"

namespace geometry {

// Straight rings in, rings out in the polygon order of collect_rings
// (each exterior ring clockwise, followed by its counter-clockwise holes).
// Raises RepairBoundReached, before any noding, when the rings cross each
// other more often than the thread's RepairBound allows.
std::vector<PathData> rebuild_even_odd(const RingList& rings);

}  // namespace geometry
