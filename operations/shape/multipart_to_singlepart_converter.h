#pragma once
// Writes one output feature for every single part of every input shape:
// each point of a multipoint, each path of a polyline, each exterior ring
// of a polygon with its holes.
#include "operations/decompose_converter.h"
#include "operations/null_shape_counter.h"

class Multipart2SinglepartConverter : public DecomposeConverter {
public:
    // The output (points, polylines or polygons for the input's
    // multipoints, polylines or polygons) is set before the run.
    Multipart2SinglepartConverter(const ConverterInput& input, bool use_selection, IQueryFilterPtr query_filter);

    // Set by the run when some input shape had more than one part.
    bool multipart_found = false;
    // The constructor's flag, for the nested searches of the converters
    // built on this one.
    bool use_selection;

    // Input features without a shape that the last run skipped.
    NullShapeCounter null_shapes;
    // Polygon pieces of no area that the last run left out.
    long arealess_pieces = 0;

protected:
    std::unique_ptr<TableConverter::Operator> create_operator(const ICursorPtr& cursor) override;
    void report(velkor::ProgressTracker& tracker) override;
};
