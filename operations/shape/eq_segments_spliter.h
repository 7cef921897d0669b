#pragma once
// A given number of pieces of equal length.
#include "operations/shape/geometry_processor.h"

class EqSegmentsSpliter final : public GeometryProcessor {
public:
    // Raises velkor::exception for a count above walk_limits::most_pieces.
    explicit EqSegmentsSpliter(long segment_count);

    // A count of 0 or less gives no piece.
    std::deque<IGeometryPtr> process(IGeometry* polyline) override;
    void require_bounded(IGeometry* polyline, long feature_id) const override;

private:
    long segment_count_;
};
