/*
 * Reads and replaces the four control points of a cubic segment. The two ends are whole vertices
 * in from_ and to_, while the inner two are kept in shape_ as bare x and y.
 */
#include "platform/geometry/bezier_curve.h"

#include "platform/geometry/geometry_error.h"
#include "platform/geometry/point.h"

IPointPtr BezierCurve::ControlPoint(long index)
{
    geometry::Vertex v;
    switch (index) {
    case 0: v = from_; break;
    case 1:
        v.x = shape_.cx;
        v.y = shape_.cy;
        break;
    case 2:
        v.x = shape_.c2x;
        v.y = shape_.c2y;
        break;
    case 3: v = to_; break;
    // The index is checked before emptiness, so 4 or -1 is refused on an empty curve too.
    default: geometry::raise(E_INVALIDARG, L"A Bezier curve has the control points 0 to 3.");
    }
    if (IsEmpty())
        v = geometry::Vertex{};
    auto point = com::make<Point>();
    geometry::put_vertex(point, v, *this);
    return point;
}

void BezierCurve::PutCoords(IPoint* from, IPoint* control1, IPoint* control2, IPoint* to)
{
    // The four points are read into locals first, so the curve changes only in the closing set.
    const geometry::Vertex a = geometry::vertex_of(from);
    const geometry::Vertex c1 = geometry::vertex_of(control1);
    const geometry::Vertex c2 = geometry::vertex_of(control2);
    const geometry::Vertex b = geometry::vertex_of(to);
    geometry::SegmentShape shape;
    shape.kind = geometry::SegmentKind::bezier;
    // Only x and y of the inner points are kept; a Z or M given with them is dropped.
    shape.cx = c1.x;
    shape.cy = c1.y;
    shape.c2x = c2.x;
    shape.c2y = c2.y;
    set(a, b, shape);
}
