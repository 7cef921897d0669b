#pragma once
// Which rings of a polygon are exterior rings and which are holes, by how
// deeply each ring is nested in the others (even-odd): a ring inside no
// other, or inside a hole, is an exterior ring; a ring directly inside an
// exterior ring is one of its holes. Orientation plays no part.
#include <cstddef>
#include <vector>

#include "platform/geometry/path_data.h"

namespace geometry {

using RingList = std::vector<const PathData*>;

// Groups of ring indexes, each an exterior ring followed by its holes, in the
// order of the exterior rings. The rings must be straight.
std::vector<std::vector<std::size_t>> group_rings_by_nesting(const RingList& rings);

// The same for rings already in order (each exterior ring clockwise,
// followed by its counter-clockwise holes); a first ring running
// counter-clockwise is taken as exterior.
std::vector<std::vector<std::size_t>> group_rings_in_order(const RingList& rings);

// In-order grouping when the rings are laid out that way (each hole within
// the box of the exterior ring before it), nesting otherwise.
std::vector<std::vector<std::size_t>> group_rings(const RingList& rings);

// True when a point lies inside the ring (on the boundary counts as outside).
bool point_in_ring(const PathData& ring, double x, double y);

}  // namespace geometry
