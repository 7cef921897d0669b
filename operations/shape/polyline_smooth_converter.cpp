/*
 * Chooses the row operator for the selected smoothing algorithm once the settings have been
 * checked, and adds the count of skipped null shapes to the run's report. The level of detail is
 * checked for both algorithms, although the Bezier operator does not read it.
 */
#include "operations/shape/polyline_smooth_converter.h"

#include <utility>

#include "operations/shape/polyline_bspline_smooth_converter_oper.h"
#include "platform/com/com_error.h"
#include "platform/geometry/interfaces.h"
#include "platform/geometry/spatial_reference.h"

PolylineSmoothConverter::PolylineSmoothConverter(const ConverterInput& input, bool use_selection,
                                                 IQueryFilterPtr query_filter)
    : DecomposeConverter(input, use_selection, std::move(query_filter))
{
}

std::unique_ptr<TableConverter::Operator> PolylineSmoothConverter::create_operator(const ICursorPtr&)
{
    // The sampling would never reach the end of a curve.
    if (level_of_detail <= 0)
        _com_issue_errorex(E_INVALIDARG, L"The level of detail must be above zero.");
    // Both operators keep a reference to this converter, so it must outlive them.
    switch (algorithm) {
    case BezierSplines: return std::make_unique<PolylineSmoothConverterOper>(*this);
    case BSplines: return std::make_unique<PolylineBSplineSmoothConverterOper>(*this);
    }
    // Reached only by a number outside the enumeration, such as 2.
    _com_issue_errorex(E_INVALIDARG, L"Unknown smoothing algorithm " + std::to_wstring(algorithm) + L".");
}

void PolylineSmoothConverter::report(velkor::ProgressTracker& tracker)
{
    DecomposeConverter::report(tracker);
    null_shapes.report(tracker);
}
