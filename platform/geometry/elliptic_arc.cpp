/*
 * Defines an elliptic arc from its centre, end points, rotation and axis ratio, leaving the curve
 * itself to geometry::elliptic_arc, and hands the centre back as a new point.
 */
#include "platform/geometry/elliptic_arc.h"

#include "platform/geometry/geometry_error.h"
#include "platform/geometry/point.h"
#include "platform/geometry/segment_math.h"

IPointPtr EllipticArc::CenterPoint()
{
    auto point = com::make<Point>();
    geometry::Vertex centre;
    // An empty arc returns a point made from a default vertex, not null.
    if (!IsEmpty()) {
        centre.x = shape_.cx;
        centre.y = shape_.cy;
    }
    geometry::put_vertex(point, centre, *this);
    return point;
}

void EllipticArc::PutCoords(IPoint* center, IPoint* from, IPoint* to, double rotation, double minorMajorRatio,
                            bool counterClockwise)
{
    // The negated test also rejects NaN, and it runs first so that a bad ratio leaves the arc as
    // it was.
    if (!(minorMajorRatio > 0.0 && minorMajorRatio <= 1.0))
        geometry::raise(E_INVALIDARG, L"The minor to major axis ratio of an elliptic arc must lie in (0, 1].");
    const geometry::Vertex c = geometry::vertex_of(center);
    const geometry::Vertex a = geometry::vertex_of(from);
    geometry::Vertex b = geometry::vertex_of(to);
    geometry::SegmentShape shape = geometry::elliptic_arc(c.x, c.y, a, b, rotation, minorMajorRatio, counterClockwise);
    shape.kind = geometry::SegmentKind::elliptic_arc;
    set(a, b, shape);
}
