#pragma once
// A table restructurer that keeps only what lies inside an area: a clip to
// an envelope, or an intersection with any other shape.
#include "operations/null_shape_counter.h"
#include "operations/table_restructurer.h"

class IntersectTableRestructurer : public TableRestructurer {
public:
    // Without an area every row is copied as it is.
    IntersectTableRestructurer(const ConverterInput& input, IGeometryPtr area, bool selected_only,
                               IQueryFilterPtr query_filter);
    ~IntersectTableRestructurer() override;

    IGeometryPtr area;
    // Whether shapes are world data: in a geographic system or a projection
    // of the whole world, a ring that steps across the 180th meridian (the
    // seam), or goes round a pole and back across the world, is cut at the
    // seam first (OneTurn, world_turn.h), so that what lies inside the area
    // is its land and not a band across the world. Off by default: shapes
    // are taken as stored.
    bool world_data = false;

    NullShapeCounter null_shapes;
    // Rows of the last run dropped because the clip or intersection failed;
    // rows outside the area are dropped without a count.
    long rows_failed = 0;

protected:
    std::unique_ptr<TableConverter::Operator> create_operator(const ICursorPtr& cursor) override;
    void report(velkor::ProgressTracker& tracker) override;
};
