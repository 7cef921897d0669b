#pragma once
// Writes one smoothed polyline for every input polyline, with the input's
// attributes: by the platform's Bezier smoothing or by a quadratic B-spline
// through the vertices of each part.
#include <cstdint>

#include "operations/decompose_converter.h"
#include "operations/null_shape_counter.h"

class PolylineSmoothConverter : public DecomposeConverter {
public:
    enum Smoothing_Algorithms : std::int32_t {
        BezierSplines = 0,  // "Bezier Splines"
        BSplines = 1,  // "B-Splines"
    };

    PolylineSmoothConverter(const ConverterInput& input, bool use_selection, IQueryFilterPtr query_filter);

    Smoothing_Algorithms algorithm = BezierSplines;
    // Percent of the default sampling density of the B-spline.
    std::int32_t level_of_detail = 100;

    NullShapeCounter null_shapes;

protected:
    // An unknown algorithm or a level of detail that is not above zero is
    // refused with E_INVALIDARG.
    std::unique_ptr<TableConverter::Operator> create_operator(const ICursorPtr& cursor) override;
    void report(velkor::ProgressTracker& tracker) override;
};
