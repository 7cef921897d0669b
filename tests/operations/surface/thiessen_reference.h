#pragma once
// The plain construction of a Thiessen cell, for checking the builder: the
// rectangle cut in turn by the bisector of every other distinct site. It
// takes time proportional to the number of sites for every cell.
#include <cstddef>
#include <vector>

#include "operations/surface/plane_vertex.h"
#include "operations/surface/thiessen_site.h"

namespace velkor::test {

struct ReferenceRectangle {
    double xmin, ymin, xmax, ymax;
};

// Marks every site equal to an earlier one (X, Y, Z within 1e-13) as a
// repeat, comparing it with all earlier sites.
void reference_mark_repeats(std::vector<ThiessenSite>& sites);

// The cell of site `index` as a closed ring (counter-clockwise, as the
// rectangle starts); empty when the rectangle has no area.
std::vector<PlaneVertex> reference_thiessen_ring(const std::vector<ThiessenSite>& sites,
                                                 const ReferenceRectangle& rectangle, std::size_t index);

}  // namespace velkor::test
