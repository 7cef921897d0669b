#pragma once
// One straight two-point polyline per segment, across all parts. A line of
// millions of vertices gives millions of pieces: streamed, each is made as
// it is taken, from the line's own vertices.
#include "operations/shape/geometry_processor.h"

class AllVerticesSpliter final : public GeometryProcessor {
public:
    // A curved segment becomes the straight line between its ends.
    std::deque<IGeometryPtr> process(IGeometry* polyline) override;
    // Holds the polyline, and one piece at a time.
    std::unique_ptr<PieceStream> stream(IGeometry* polyline) override;
};
