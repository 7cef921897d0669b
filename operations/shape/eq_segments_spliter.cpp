/*
 * Cuts a curve into a fixed number of pieces by distance along it, bounding the count at
 * construction and checking for cancellation before each piece.
 */
#include "operations/shape/eq_segments_spliter.h"

#include "core/exception.h"
#include "core/resource_text.h"
#include "operations/shape/walk_limits.h"
#include "platform/geometry/icurve.h"
#include "res/string_ids.h"

EqSegmentsSpliter::EqSegmentsSpliter(long segment_count) : segment_count_(segment_count)
{
    // Zero and negative counts pass this test; process answers them with an empty result.
    if (static_cast<double>(segment_count) > velkor::walk_limits::most_pieces)
        throw velkor::exception(
            velkor::format_string_1(res::str::segment_count_too_large,
                                    std::to_wstring(static_cast<long long>(velkor::walk_limits::most_pieces))));
}

void EqSegmentsSpliter::require_bounded(IGeometry* polyline, long feature_id) const
{
    velkor::walk_limits::require_measurable(polyline, feature_id);
}

std::deque<IGeometryPtr> EqSegmentsSpliter::process(IGeometry* polyline)
{
    std::deque<IGeometryPtr> pieces;
    ICurvePtr curve = polyline;
    if (!curve || curve->IsEmpty() || segment_count_ <= 0)
        return pieces;
    const double step = curve->Length() / static_cast<double>(segment_count_);
    for (long i = 0; i < segment_count_; ++i) {
        velkor::walk_limits::check_cancel();
        // For a length of 10 and 4 pieces, step is 2.5 and piece 1 runs from 2.5 to 5. Multiplying
        // by i keeps rounding from adding up and makes each end equal the next start.
        pieces.push_back(curve->GetSubcurve(step * static_cast<double>(i), step * static_cast<double>(i + 1), false));
    }
    return pieces;
}
