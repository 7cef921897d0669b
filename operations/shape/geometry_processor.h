#pragma once
// Cuts one polyline into an ordered list of pieces.
#include <deque>

#include "platform/geometry/fwd.h"

class GeometryProcessor {
public:
    virtual ~GeometryProcessor() = default;
    // The pieces of the polyline in the order they were made; none for a
    // null or empty polyline.
    virtual std::deque<IGeometryPtr> process(IGeometry* polyline) = 0;
    // Refuses, before process, a polyline whose pieces could not be measured
    // or would be too many; raises velkor::exception naming the feature.
    virtual void require_bounded(IGeometry*, long /*feature_id*/) const {}

protected:
    GeometryProcessor() = default;
    GeometryProcessor(const GeometryProcessor&) = delete;
    GeometryProcessor& operator=(const GeometryProcessor&) = delete;
};
