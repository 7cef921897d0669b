#pragma once
// A cheap, conservative stand-in for a full validity test of a polygon made
// of separate exterior rings: true only when the GEOS polygon (or
// multipolygon) built from the rings is certain to be valid; false means
// "not known", and the full test has to decide.
//
// True needs every ring straight, closed, with at least four vertices, finite
// X and Y and no vertex repeated in a row; every ring simple (segments that
// do not follow each other keep apart, segments that do meet only at their
// shared vertex); and the rings' boxes pairwise apart, so no ring touches or
// holds another and every ring becomes an exterior ring of its own (see
// group_rings). Each geometric fact is proven the way GEOS will decide it:
// boxes by exact comparisons, sides of segments by a floating-point filter
// whose answer GEOS's own filter is bound to repeat, so a sign that rounding
// could flip gives "not known", never a guess.
#include <span>
#include <vector>

#include "platform/geometry/path_data.h"

namespace geometry {

bool provably_valid_shells(std::span<const PathData* const> rings);

// What Simplify makes of a polygon of such rings without asking GEOS: the
// same rings in the same order, each an exterior ring turned clockwise.
// True with the counter-clockwise rings reversed; false, with nothing
// changed, when provably_valid_shells does not hold.
bool orient_provably_valid_shells(std::vector<PathData>& rings);

// The same for the parts of a polyline: true only when the GEOS line (or
// multiline) built from them is certain to be simple. True needs every part
// straight and open, with finite X and Y and no vertex repeated in a row,
// its segments that do not follow each other apart and those that do
// meeting only at their shared vertex, and the parts' boxes pairwise apart.
bool provably_simple_lines(std::span<const PathData* const> paths);

}  // namespace geometry
