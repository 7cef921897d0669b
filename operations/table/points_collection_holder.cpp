/*
 * Gathers the points of a group's shapes and strings them into one new geometry, whose kind the
 * derived class chooses. The points are either appended as they arrived or handed over together to
 * be added by angle. Building the result does not clear them, so a reset is needed between groups.
 */
#include "operations/table/points_collection_holder.h"

#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/igeometry.h"
#include "platform/geometry/ipoint.h"
#include "platform/geometry/ipoint_collection.h"

void PointsCollectionHolder::add(IGeometry* geometry)
{
    if (IPointCollectionPtr vertices = geometry) {
        const long count = vertices->PointCount();
        for (long i = 0; i < count; ++i)
            points_.push_back(utils::to_shared_point(vertices->Point(i)));
    } else if (IPointPtr point = geometry) {
        points_.push_back(utils::to_shared_point(point));
    }
}

IGeometryPtr PointsCollectionHolder::result()
{
    IGeometryPtr geometry = create_geometry();
    if (points_.empty())
        return geometry;
    IPointCollectionPtr collection = geometry;
    if (ordered_) {
        for (const utils::shared_point_ptr& point : points_)
            collection->AddPoint(utils::make_point(*point));
    } else {
        utils::add_points_by_angle(points_, collection);
    }
    return geometry;
}

IGeometryPtr Points2PolylineHolder::create_geometry() const
{
    // The leading :: selects the free function; without it the name would find this method, which
    // takes no argument.
    return ::create_geometry(esriGeometryPolyline);
}

IGeometryPtr Points2PolygonHolder::create_geometry() const
{
    return ::create_geometry(esriGeometryPolygon);
}
