#pragma once
// B-spline smoothing of PolylineSmoothConverter: every part is replaced by
// samples of a uniform quadratic B-spline through its vertices.
#include <vector>

#include "operations/shape/bspline_builder.h"
#include "operations/shape/polyline_smooth_converter_oper.h"
#include "platform/geometry/vertex.h"

class PolylineBSplineSmoothConverterOper : public PolylineSmoothConverterOper {
public:
    using PolylineSmoothConverterOper::PolylineSmoothConverterOper;

protected:
    // Parts with fewer than two vertices become empty paths; Z is smoothed
    // with X and Y where the part has it.
    IGeometryPtr smoothed(IGeometry* geometry) override;

private:
    // The coordinate runs of the last output, taken from it: the row is
    // written by now and no longer needs them.
    std::vector<std::vector<geometry::Vertex>> reclaimed_runs();

    // Working room kept from row to row: long lines sampled densely would
    // otherwise allocate, and fault in, their room again at every row.
    BSplineBuilder::CBSpline<BSplineBuilder::vector_2d> spline_2d_;
    BSplineBuilder::CBSpline<BSplineBuilder::vector_3d> spline_3d_;
    IGeometryPtr last_output_;
};
