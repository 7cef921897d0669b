/*
 * Hands out the centre of an arc as a new point, and rebuilds the arc from a centre, two ends and
 * a direction.
 */
#include "platform/geometry/circular_arc.h"

#include "platform/geometry/point.h"
#include "platform/geometry/segment_math.h"

IPointPtr CircularArc::CenterPoint()
{
    auto point = com::make<Point>();
    geometry::Vertex centre;
    // An empty arc gives a default vertex, not whatever shape_ holds.
    if (!IsEmpty()) {
        centre.x = shape_.cx;
        centre.y = shape_.cy;
    }
    geometry::put_vertex(point, centre, *this);
    return point;
}

void CircularArc::PutCoords(IPoint* center, IPoint* from, IPoint* to, bool counterClockwise)
{
    const geometry::Vertex c = geometry::vertex_of(center);
    const geometry::Vertex a = geometry::vertex_of(from);
    geometry::Vertex b = geometry::vertex_of(to);
    // Radius and CentralAngle later read semi_major and sweep of the shape made here.
    const geometry::SegmentShape shape = geometry::circular_arc(c.x, c.y, a, b, counterClockwise);
    set(a, b, shape);
}
