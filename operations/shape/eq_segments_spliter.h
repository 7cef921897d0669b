#pragma once
// A given number of pieces of equal length.
#include "operations/shape/geometry_processor.h"

class EqSegmentsSpliter final : public GeometryProcessor {
public:
    explicit EqSegmentsSpliter(long segment_count) : segment_count_(segment_count) {}

    // A count of 0 or less gives no piece.
    std::deque<IGeometryPtr> process(IGeometry* polyline) override;

private:
    long segment_count_;
};
