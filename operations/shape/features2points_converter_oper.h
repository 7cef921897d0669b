#pragma once
// The operator of Features2PointsConverter: the points chosen for a row are
// written one per output row, in order.
#include <deque>

#include "operations/decompose_converter_oper.h"

class Features2PointsConverter;

class Features2PointsConverterOper : public DecomposeConverterOper {
public:
    explicit Features2PointsConverterOper(Features2PointsConverter& converter);

protected:
    void begin(IRow* row) override;
    bool next(IRow* row) override;

private:
    // The points of codes 1 to 5 along a curve.
    void take_points_along(IGeometry* shape, long feature_id);

    Features2PointsConverter& converter_;
    std::deque<IPointPtr> points_;
};
