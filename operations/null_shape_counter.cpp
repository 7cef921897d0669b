/*
 * Tallies shapes that are null or empty, and turns a tally above zero into one warning, using the
 * default text when the message id is 0.
 */
#include "operations/null_shape_counter.h"

#include <string>

#include "core/progress_tracker.h"
#include "core/resource_text.h"
#include "platform/geometry/igeometry.h"
#include "res/string_ids.h"

bool NullShapeCounter::count_if_missing(IGeometry* shape)
{
    if (shape && !shape->IsEmpty())
        return false;
    ++count_;
    return true;
}

void NullShapeCounter::report(velkor::ProgressTracker& tracker, unsigned message) const
{
    if (count_ > 0)
        tracker.report_warning(
            velkor::format_string_1(message ? message : res::str::null_shapes_skipped, std::to_wstring(count_)));
}
