#pragma once
// Pieces of a given length from the start; the last piece takes the rest.
#include "operations/shape/geometry_processor.h"

class SpSegmentsSpliter final : public GeometryProcessor {
public:
    // A length that is not above zero is refused with velkor::exception.
    explicit SpSegmentsSpliter(double segment_length);

    // Every piece but the last is segment_length long, the last has a length
    // in (0, segment_length]; a line no longer than that stays whole.
    std::deque<IGeometryPtr> process(IGeometry* polyline) override;
    void require_bounded(IGeometry* polyline, long feature_id) const override;

private:
    double segment_length_;
};
