#pragma once
// How often the rings of one shape cross each other: the work of
// noding them grows faster than this count (nested squares whose holes
// cross them give a number that grows with the square of the rings).
#include <cstddef>

#include "platform/geometry/ring_grouping.h"

namespace geometry {

// The pairs of segments, of the same ring or of two, whose insides cross;
// counting stops once it passes `stop_after`, so a result above it says
// only "more". The rings must be straight.
std::size_t count_ring_crossings(const RingList& rings, std::size_t stop_after);

}  // namespace geometry
