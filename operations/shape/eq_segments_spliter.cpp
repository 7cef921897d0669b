#include "operations/shape/eq_segments_spliter.h"

#include "platform/geometry/icurve.h"

std::deque<IGeometryPtr> EqSegmentsSpliter::process(IGeometry* polyline)
{
    std::deque<IGeometryPtr> pieces;
    ICurvePtr curve = polyline;
    if (!curve || curve->IsEmpty() || segment_count_ <= 0)
        return pieces;
    const double step = curve->Length() / static_cast<double>(segment_count_);
    for (long i = 0; i < segment_count_; ++i)
        pieces.push_back(curve->GetSubcurve(step * static_cast<double>(i), step * static_cast<double>(i + 1), false));
    return pieces;
}
