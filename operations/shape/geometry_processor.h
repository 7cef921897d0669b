#pragma once
// Cuts one polyline into an ordered list of pieces.
#include <deque>
#include <memory>

#include "platform/geometry/fwd.h"

// The pieces of one polyline handed out one at a time, last made first.
class PieceStream {
public:
    virtual ~PieceStream() = default;
    // The last piece not yet handed out, or null when none is left.
    virtual IGeometryPtr take_last() = 0;

protected:
    PieceStream() = default;
    PieceStream(const PieceStream&) = delete;
    PieceStream& operator=(const PieceStream&) = delete;
};

class GeometryProcessor {
public:
    virtual ~GeometryProcessor() = default;
    // The pieces of the polyline in the order they were made; none for a
    // null or empty polyline.
    virtual std::deque<IGeometryPtr> process(IGeometry* polyline) = 0;
    // The pieces of process, last made first. This one makes them all at
    // once; a processor whose pieces may be too many to hold makes each as
    // it is taken.
    virtual std::unique_ptr<PieceStream> stream(IGeometry* polyline);
    // Refuses, before process, a polyline whose pieces could not be measured
    // or would be too many; raises velkor::exception naming the feature.
    virtual void require_bounded(IGeometry*, long /*feature_id*/) const {}

protected:
    GeometryProcessor() = default;
    GeometryProcessor(const GeometryProcessor&) = delete;
    GeometryProcessor& operator=(const GeometryProcessor&) = delete;
};
