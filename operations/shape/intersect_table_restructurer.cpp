/*
 * Chooses the operator by the kind of area and reports what the run dropped. No area means a plain
 * copy, an envelope a clip, and any other shape an intersection.
 */
#include "operations/shape/intersect_table_restructurer.h"

#include <string>
#include <utility>

#include "core/progress_tracker.h"
#include "core/resource_text.h"
#include "operations/shape/clip_converter.h"
#include "operations/shape/intersect_converter.h"
#include "platform/geometry/ienvelope.h"
#include "platform/geometry/igeometry.h"
#include "platform/geometry/spatial_reference.h"
#include "res/string_ids.h"

IntersectTableRestructurer::IntersectTableRestructurer(const ConverterInput& input, IGeometryPtr area,
                                                       bool selected_only, IQueryFilterPtr query_filter)
    : TableRestructurer(input, selected_only, std::move(query_filter)), area(std::move(area))
{
}

IntersectTableRestructurer::~IntersectTableRestructurer() = default;

std::unique_ptr<TableConverter::Operator> IntersectTableRestructurer::create_operator(const ICursorPtr& cursor)
{
    // The count covers one run, so it starts again with each new operator, before a row can fail.
    rows_failed = 0;
    if (!area)
        return TableRestructurer::create_operator(cursor);
    // The assignment asks the area for its envelope interface and gives null for other shapes,
    // which then fall through to the intersection.
    if (IEnvelopePtr envelope = area)
        return std::make_unique<clip_converter>(*this, envelope);
    return std::make_unique<intersect_converter>(*this, area);
}

void IntersectTableRestructurer::report(velkor::ProgressTracker& tracker)
{
    TableRestructurer::report(tracker);
    null_shapes.report(tracker);
    if (rows_failed > 0)
        tracker.report_warning(velkor::format_string_1(res::str::overlay_rows_dropped, std::to_wstring(rows_failed)));
}
