#pragma once
// Method 1 of Polygons2PolylinesConverter: each shared stretch once, with
// the object ids of the polygons on both sides; the rest of a boundary with
// right id -1.
#include <deque>
#include <memory>
#include <vector>

#include "operations/shape/left_right_boundary_cutter.h"
#include "operations/shape/boundary_segments.h"
#include "operations/shape/multipart_to_singlepart_converter_oper.h"
#include "operations/shape/neighbour_boundaries.h"
#include "operations/shape/neighbour_search.h"

class Polygons2OneAdjacentPolylinesConverterOper : public Multipart2SinglepartConverterOper {
public:
    // The output must have the integer fields "LEFT_FID" and "RIGHT_FID";
    // otherwise the run fails with a COM error before any row is read.
    // Up to `boundary_memory` bytes of the neighbours' coordinates stay in
    // memory.
    Polygons2OneAdjacentPolylinesConverterOper(Multipart2SinglepartConverter& converter, std::size_t boundary_memory);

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
    long left_index_;
    long right_index_;
    std::deque<LeftRightBoundaryCutter::Piece> pieces_;
    // The row's pieces are runs of a simple boundary's segments, simple as
    // they are; overlay pieces take the ordinary store.
    bool pieces_simple_ = false;
};
