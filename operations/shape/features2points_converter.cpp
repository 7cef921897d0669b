/*
 * Settles the point options when a run starts, then hands the converter itself to the operator
 * that makes the points. The operator reads the options and counts null shapes through that
 * reference, so the converter must outlive it; report then adds that count to the base class's
 * own.
 */
#include "operations/shape/features2points_converter.h"

#include <utility>

#include "core/exception.h"
#include "core/resource_text.h"
#include "operations/shape/features2points_converter_oper.h"
#include "platform/geometry/interfaces.h"
#include "platform/geometry/spatial_reference.h"
#include "res/string_ids.h"

Features2PointsConverter::Features2PointsConverter(const ConverterInput& input, bool use_selection,
                                                   IQueryFilterPtr query_filter)
    : DecomposeConverter(input, use_selection, std::move(query_filter))
{
}

std::unique_ptr<TableConverter::Operator> Features2PointsConverter::create_operator(const ICursorPtr&)
{
    // Equidistant points divide by the number less one, so a single point would mean 0 / 0. The
    // public field itself is changed and stays changed after the run.
    if (point_category_code == 4 && point_number < 2)
        point_category_code = 1;
    // The walk along a shape would never end.
    if (point_category_code == 5 && !(point_interval > 0.0))
        throw velkor::exception(velkor::load_string(res::str::interval_length_must_be_above_zero));
    return std::make_unique<Features2PointsConverterOper>(*this);
}

void Features2PointsConverter::report(velkor::ProgressTracker& tracker)
{
    DecomposeConverter::report(tracker);
    null_shapes.report(tracker);
}
