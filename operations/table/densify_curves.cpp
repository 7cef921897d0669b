/*
 * Walks a segment collection by index and swaps each arc or Bezier curve for the straight pieces
 * of a densified copy. The pieces are made on a scratch polyline, so the given shape changes only
 * when finished pieces are put in.
 */
#include "operations/table/densify_curves.h"

#include <vector>

#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/ibezier_curve.h"
#include "platform/geometry/icircular_arc.h"
#include "platform/geometry/iclone.h"
#include "platform/geometry/ielliptic_arc.h"
#include "platform/geometry/igeometry.h"
#include "platform/geometry/ipolycurve.h"
#include "platform/geometry/isegment.h"
#include "platform/geometry/isegment_collection.h"

namespace table_ops {
namespace {

bool is_curved(ISegment* segment)
{
    return ICircularArcPtr(segment) || IEllipticArcPtr(segment) || IBezierCurvePtr(segment);
}

// The straight segments that stand for one curved segment.
std::vector<ISegmentPtr> straightened(ISegment* segment)
{
    IGeometryPtr polyline = create_geometry(esriGeometryPolyline);
    ISegmentCollectionPtr holder = polyline;
    // A clone goes into the scratch polyline, so the segment still held by the caller's shape is
    // not touched by the densifying.
    holder->AddSegment(ISegmentPtr(IClonePtr(segment)->Clone()));
    IPolycurvePtr(polyline)->Densify(-1.0, -1.0);
    std::vector<ISegmentPtr> pieces;
    const long count = holder->SegmentCount();
    for (long i = 0; i < count; ++i)
        pieces.push_back(holder->Segment(i));
    return pieces;
}

}  // namespace

void densify_curves(IGeometry* geometry)
{
    ISegmentCollectionPtr segments = geometry;
    if (!segments)
        return;
    // Each pass replaces one curve by straight segments, so the walk always
    // moves on and ends.
    for (long g = 0; g < segments->SegmentCount(); ++g) {
        ISegmentPtr segment = segments->Segment(g);
        if (!is_curved(segment))
            continue;
        const std::vector<ISegmentPtr> pieces = straightened(segment);
        // A curve that gave no pieces stays in place.
        if (pieces.empty())
            continue;
        segments->ReplaceSegments(g, 1, pieces);
        // Steps over the new pieces: a curve at 2 replaced by 5 pieces leaves g at 6, and the loop
        // goes on at 7, the old segment 3.
        g += static_cast<long>(pieces.size()) - 1;
    }
}

}  // namespace table_ops
