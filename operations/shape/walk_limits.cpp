/*
 * Guards for code that walks along a shape, each raising an exception instead of returning a
 * result. A caller refuses unmeasurable shapes first, then checks the number of steps, which needs
 * a finite length, and polls for a cancel while it walks.
 */
#include "operations/shape/walk_limits.h"

#include <cmath>
#include <cstdio>

#include "core/exception.h"
#include "core/resource_text.h"
#include "operations/progress_functions.h"
#include "operations/finite_shape.h"
#include "platform/geometry/geometry_cancel.h"
#include "platform/geometry/interfaces.h"
#include "res/string_ids.h"

namespace velkor::walk_limits {

namespace {

bool usable(double value)
{
    // NaN fails isfinite, so a box side that was never set counts as unusable too.
    return std::isfinite(value) && std::fabs(value) <= largest_coordinate;
}

// Locale-free, short and exact enough to recognise the value typed.
std::wstring number_text(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return std::wstring(text, text + std::char_traits<char>::length(text));
}

}  // namespace

void require_measurable(IGeometry* shape, long feature_id)
{
    // A null or empty shape passes: it has no box to check and nothing to walk along.
    if (!shape || shape->IsEmpty())
        return;
    IEnvelopePtr box = shape->Envelope();
    // Null for points and multipoints, which then skip the length check.
    ICurvePtr curve = com::query<ICurve>(shape);
    // NaN coordinates leave the box alone: the vertices tell.
    if (has_non_finite_coordinate(shape) || !usable(box->XMin()) || !usable(box->YMin()) || !usable(box->XMax()) ||
        !usable(box->YMax()) || (curve && !std::isfinite(curve->Length())))
        throw velkor::exception(
            velkor::format_string_1(res::str::coordinates_not_measurable, std::to_wstring(feature_id)));
}

void require_few_enough_steps(double length, double interval, long feature_id)
{
    // Length 5,000,000 at interval 2 gives 2,500,000 and is refused; exactly 1,000,000 still
    // passes.
    if (length / interval > most_pieces)
        throw velkor::exception(velkor::format_string_3(res::str::too_many_steps, std::to_wstring(feature_id),
                                                        number_text(interval),
                                                        std::to_wstring(static_cast<long long>(most_pieces))));
}

void check_cancel()
{
    if (geometry::cancel_requested())
        velkor::throw_operation_cancelled();
}

}  // namespace velkor::walk_limits
