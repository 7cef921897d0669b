/*
 * Collects coordinates as shapes arrive and leaves the ordering and the hull to the moment the
 * result is asked for. Only the first shape is kept as an object: it supplies the spatial
 * reference and is itself the answer for a group of equal points. Both last until the next reset.
 */
#include "operations/table/points_hull_holder.h"

#include "operations/table/points_hull.h"
#include "platform/geometry/ienum_vertex.h"
#include "platform/geometry/igeometry.h"
#include "platform/geometry/ipoint.h"
#include "platform/geometry/ipoint_collection.h"
#include "platform/geometry/spatial_reference.h"

PointsHullHolder::PointsHullHolder(bool convex) : convex_(convex) {}

PointsHullHolder::~PointsHullHolder() = default;

void PointsHullHolder::reset()
{
    points_.clear();
    first_ = nullptr;
}

void PointsHullHolder::add(IGeometry* geometry)
{
    if (!geometry)
        return;
    if (!first_)
        first_ = geometry;
    if (const IPointPtr point = geometry) {
        velkor::CHPoint p;
        point->QueryCoords(&p.x, &p.y);
        points_.push_back(p);
        return;
    }
    if (const IPointCollectionPtr collection = geometry) {
        const IEnumVertexPtr vertices = collection->EnumVertices();
        while (const IPointPtr vertex = vertices->Next())
            points_.push_back({vertex->X(), vertex->Y()});
    }
}

IGeometryPtr PointsHullHolder::result()
{
    velkor::order_hull_points(points_);
    // The size is taken after repeats are dropped, so three points at (5,5) count as one and the
    // first of them is returned.
    if (points_.size() == 1 && IPointPtr(first_))
        return first_;
    return velkor::hull_of_ordered_points(points_, convex_, first_ ? first_->SpatialReference().get() : nullptr);
}
