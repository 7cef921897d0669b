#pragma once
// A polygon piece "of no area": thinner everywhere than the data's
// resolution, such as the spikes left when a self-intersecting outline is
// taken apart. A store on a grid flattens such a piece to nothing.
#include "platform/geometry/ring_grouping.h"

namespace velkor {

// True when the rings (an exterior ring and its holes) enclose no area
// wider than `resolution`: twice the area over the perimeter, the width of
// a thin shape, is not above it. A resolution of 0 finds only exact zeros.
bool is_arealess_piece(const geometry::RingList& rings, double resolution);

}  // namespace velkor
