#pragma once
// Writes points taken from every input shape: its vertices, its first
// and/or last point, a number of equidistant points, or points at a fixed
// interval along it.
#include <cstdint>

#include "operations/decompose_converter.h"
#include "operations/null_shape_counter.h"

class Features2PointsConverter : public DecomposeConverter {
public:
    Features2PointsConverter(const ConverterInput& input, bool use_selection, IQueryFilterPtr query_filter);

    // 0 all vertices; 1 first point; 2 last point; 3 first and last point
    // (bit 0 first, bit 1 last); 4 point_number equidistant points; 5 points
    // every point_interval along the shape.
    std::int32_t point_category_code = 0;
    std::int32_t point_number = 0;
    // In the coordinate units of the input shapes.
    double point_interval = 0.0;

    NullShapeCounter null_shapes;

protected:
    // Code 4 with fewer than 2 points becomes code 1. Code 5 with an
    // interval that is not above zero is refused with velkor::exception.
    std::unique_ptr<TableConverter::Operator> create_operator(const ICursorPtr& cursor) override;
    void report(velkor::ProgressTracker& tracker) override;
};
