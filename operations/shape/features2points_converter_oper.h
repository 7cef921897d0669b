#pragma once
// The operator of Features2PointsConverter: the points chosen for a row are
// written one per output row, in order. They are made one at a time as they
// are written: a shape may give millions, and made all at once they held
// many times the memory of the shape itself.
#include <deque>
#include <optional>

#include "operations/decompose_converter_oper.h"
#include "platform/geometry/curve_walk.h"

class Features2PointsConverter;

class Features2PointsConverterOper : public DecomposeConverterOper {
public:
    explicit Features2PointsConverterOper(Features2PointsConverter& converter);

protected:
    void begin(IRow* row) override;
    bool next(IRow* row) override;

private:
    // The points of codes 1 to 5 along a curve.
    void start_points_along(IGeometry* shape, long feature_id);
    // The next point of the current row, or null when it has no more.
    IPointPtr next_point();
    // The point at that ratio of the curve's length, into along_.
    IPointPtr point_at(double ratio);

    enum class Walk { none, vertices, equidistant, interval, ends };

    Features2PointsConverter& converter_;
    Walk walk_ = Walk::none;
    IPointCollectionPtr vertices_;
    ICurvePtr curve_;
    // The curve's parts walked from point to point, when the curve is one
    // of ours; otherwise each point is looked up from the start.
    std::optional<geometry::PointsAlong> walk_along_;
    // Receives the point along the curve; each written point is a copy.
    IPointPtr along_;
    // The vertex or equidistant point written next, and how many there are.
    long next_ = 0;
    long count_ = 0;
    // The ratio along the curve of the next point at an interval, and the
    // ratio between two of them.
    double ratio_ = 0.0;
    double step_ = 0.0;
    std::deque<IPointPtr> ends_;
};
