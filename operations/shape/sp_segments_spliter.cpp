/*
 * Cuts a line into pieces of a fixed length by walking along it from its start. require_bounded is
 * the check to make before process, since the number of pieces grows with the line's length
 * divided by the segment length.
 */
#include "operations/shape/sp_segments_spliter.h"

#include "core/exception.h"
#include "core/resource_text.h"
#include "operations/shape/walk_limits.h"
#include "platform/geometry/icurve.h"
#include "res/string_ids.h"

// The negated comparison also refuses NaN, which a test for <= 0 would let through.
SpSegmentsSpliter::SpSegmentsSpliter(double segment_length) : segment_length_(segment_length)
{
    // A length of zero or less would never reach the end of the line.
    if (!(segment_length > 0.0))
        throw velkor::exception(velkor::load_string(res::str::interval_length_must_be_above_zero));
}

void SpSegmentsSpliter::require_bounded(IGeometry* polyline, long feature_id) const
{
    velkor::walk_limits::require_measurable(polyline, feature_id);
    if (ICurvePtr curve = polyline; curve && !curve->IsEmpty())
        velkor::walk_limits::require_few_enough_steps(curve->Length(), segment_length_, feature_id);
}

std::deque<IGeometryPtr> SpSegmentsSpliter::process(IGeometry* polyline)
{
    std::deque<IGeometryPtr> pieces;
    ICurvePtr curve = polyline;
    if (!curve || curve->IsEmpty())
        return pieces;
    const double length = curve->Length();
    const double d = segment_length_;
    double c = 0.0;
    // With length 10 and d = 3 the loop cuts 0-3, 3-6 and 6-9, and 9-10 is left for the last
    // piece. With length 9 it stops at c = 6, because 6 < 6 is false, so the last piece is 6-9 and
    // no empty one follows.
    if (length - d > 0.0) {
        do {
            velkor::walk_limits::check_cancel();
            pieces.push_back(curve->GetSubcurve(c, c + d, false));
            c += d;
        } while (c < length - d);
    }
    pieces.push_back(curve->GetSubcurve(c, length, false));
    return pieces;
}
