#pragma once
// The boundary of one polygon cut into the stretches it shares with its
// neighbours, each with the object ids on its two sides, and the rest.
#include <cstdint>
#include <deque>

#include "platform/geometry/fwd.h"

class LeftRightBoundaryCutter {
public:
    struct Piece {
        IGeometryPtr shape;
        std::int32_t left_id;
        std::int32_t right_id;  // -1 for the stretch no neighbour shares
    };

    // `boundary`: the polygon's simplified boundary; it is changed as
    // neighbours take their stretches.
    LeftRightBoundaryCutter(std::int32_t polygon_id, IGeometryPtr boundary);

    // Takes from the boundary what it shares with a neighbour's boundary. A
    // stretch shared with a neighbour of a higher id becomes a piece here; one
    // shared with a lower id is that neighbour's piece and is only taken
    // away, so that every shared stretch is written once, by the lower id,
    // whatever order the polygons come in.
    void cut_by(std::int32_t neighbour_id, IGeometry* neighbour_boundary);

    // The pieces in the order they were made, then the rest of the boundary
    // when anything is left of it.
    std::deque<Piece> finish();

private:
    std::int32_t polygon_id_;
    IGeometryPtr boundary_;
    std::deque<Piece> pieces_;
};
