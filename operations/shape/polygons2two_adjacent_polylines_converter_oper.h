#pragma once
// Method 2 of Polygons2PolylinesConverter: each polygon's boundary cut
// where its neighbours run along it, every piece with the polygon's
// attributes.
#include <deque>
#include <memory>
#include <vector>

#include "operations/shape/boundary_segments.h"
#include "operations/shape/multipart_to_singlepart_converter_oper.h"
#include "operations/shape/neighbour_boundaries.h"
#include "operations/shape/neighbour_search.h"

class Polygons2TwoAdjacentPolylinesConverterOper : public Multipart2SinglepartConverterOper {
public:
    // Up to `boundary_memory` bytes of the neighbours' coordinates stay in
    // memory.
    Polygons2TwoAdjacentPolylinesConverterOper(Multipart2SinglepartConverter& converter, std::size_t boundary_memory);

protected:
    void begin(IRow* row) override;
    // The rest of the boundary first, then the shared stretches from the
    // last neighbour back to the first.
    bool next(IRow* row) override;

private:
    // Where the polygon meets its neighbours only along whole segments and
    // at vertices, the pieces come from comparing segments; false, with no
    // pieces, where an overlay has to cut.
    bool cut_along_shared_segments(long long id, const BoundarySegments& own);
    void cut_by_overlays(long long id, const IGeometryPtr& boundary);

    NeighbourSearch neighbours_;
    // Read before the run's own cursor starts: a second reader of the
    // input part-way through would make that cursor fetch its rows one by one.
    NeighbourBoundaries boundaries_;
    std::vector<NeighbourBoundaries::Neighbour> near_;
    SharedSegmentMatcher matcher_;
    std::deque<IGeometryPtr> pieces_;
};
