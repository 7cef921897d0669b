#pragma once
// The boundary of one polygon cut where each neighbour's boundary runs
// along it; every piece belongs to the polygon, so a shared stretch comes out
// once for each of the two polygons.
#include <deque>

#include "platform/geometry/fwd.h"

class NeighbourBoundaryCutter {
public:
    // `boundary`: the boundary of the simplified polygon.
    explicit NeighbourBoundaryCutter(IGeometryPtr boundary);

    // Cuts the most recent piece (the rest left by the neighbours so far,
    // or the last shared stretch when nothing is left) into the stretch it
    // shares with this neighbour and the rest. Without pieces it does
    // nothing.
    void cut_by(IGeometry* neighbour_boundary);

    // The pieces, to be written from the back: the rest first, then the
    // shared stretches from the last neighbour back to the first.
    std::deque<IGeometryPtr> finish();

private:
    std::deque<IGeometryPtr> pieces_;
};
