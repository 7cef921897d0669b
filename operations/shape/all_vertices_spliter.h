#pragma once
// One straight two-point polyline per segment, across all parts.
#include "operations/shape/geometry_processor.h"

class AllVerticesSpliter final : public GeometryProcessor {
public:
    // A curved segment becomes the straight line between its ends.
    std::deque<IGeometryPtr> process(IGeometry* polyline) override;
};
