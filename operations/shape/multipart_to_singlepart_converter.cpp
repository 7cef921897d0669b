/*
 * Gives the base converter an operator that takes shapes apart and afterwards reports what was
 * left out. The operator holds a reference to this object and writes its results into the public
 * fields, which is where report finds them.
 */
#include "operations/shape/multipart_to_singlepart_converter.h"

#include <utility>

#include "core/progress_tracker.h"
#include "core/resource_text.h"
#include "operations/shape/multipart_to_singlepart_converter_oper.h"
#include "platform/geometry/interfaces.h"
#include "platform/geometry/spatial_reference.h"
#include "res/string_ids.h"

Multipart2SinglepartConverter::Multipart2SinglepartConverter(const ConverterInput& input, bool use_selection,
                                                             IQueryFilterPtr query_filter)
    : DecomposeConverter(input, use_selection, std::move(query_filter)), use_selection(use_selection)
{
}

std::unique_ptr<TableConverter::Operator> Multipart2SinglepartConverter::create_operator(const ICursorPtr&)
{
    return std::make_unique<Multipart2SinglepartConverterOper>(*this);
}

void Multipart2SinglepartConverter::report(velkor::ProgressTracker& tracker)
{
    DecomposeConverter::report(tracker);
    null_shapes.report(tracker);
    // One warning carries the total, so three pieces left out give a single message with the
    // number 3.
    if (arealess_pieces > 0)
        tracker.report_warning(
            velkor::format_string_1(res::str::arealess_pieces_left_out, std::to_wstring(arealess_pieces)));
}
