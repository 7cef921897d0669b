#pragma once
// B-spline smoothing of PolylineSmoothConverter: every part is replaced by
// samples of a uniform quadratic B-spline through its vertices.
#include "operations/shape/polyline_smooth_converter_oper.h"

class PolylineBSplineSmoothConverterOper : public PolylineSmoothConverterOper {
public:
    using PolylineSmoothConverterOper::PolylineSmoothConverterOper;

protected:
    // Parts with fewer than two vertices become empty paths; Z is smoothed
    // with X and Y where the part has it.
    IGeometryPtr smoothed(IGeometry* geometry) override;
};
