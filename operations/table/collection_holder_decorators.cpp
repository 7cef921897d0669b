/*
 * Produces the final shape of a group by taking the wrapped holder's merged shape and turning it
 * into a hull, a buffer or a polygon. The work happens in result, after the shapes have been
 * added. Shapes are simplified in place through utils::simplify_geometry, before buffering and
 * joining but after the hull is built.
 */
#include "operations/table/collection_holder_decorators.h"

#include "core/exception.h"
#include "core/point_sequence.h"
#include "core/resource_text.h"
#include "operations/hull/build_hull.h"
#include "operations/table/polylines_have_intersections.h"
#include "operations/shape_utils.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/igeometry.h"
#include "platform/geometry/igeometry_collection.h"
#include "platform/geometry/ipoint.h"
#include "platform/geometry/ipoint_collection.h"
#include "platform/geometry/ipolygon.h"
#include "platform/geometry/itopological_operator.h"
#include "platform/geometry/spatial_reference.h"
#include "res/string_ids.h"

IGeometryPtr ConvexHullDecorator::result()
{
    IGeometryPtr merged = holder().result();
    IPointCollectionPtr points = merged;
    // Returned before the hull is attempted, since one point spans no area.
    if (points && points->PointCount() == 1)
        return points->Point(0);
    IGeometryPtr hull = velkor::hull_of_points(merged, convex_);
    if (!hull)
        return hull;
    if (merged)
        hull->put_SpatialReference(merged->SpatialReference());
    utils::simplify_geometry(hull.get(), true);
    return hull;
}

IGeometryPtr BufferDecorator::result()
{
    IGeometryPtr merged = holder().result();
    ITopologicalOperatorPtr topology = merged;
    if (!topology)
        return nullptr;
    // topology refers to the same object as merged, so Buffer works on the simplified shape.
    utils::simplify_geometry(merged.get(), true);
    return topology->Buffer(distance_);
}

IGeometryPtr Polylines2PolygonDecorator::result()
{
    IGeometryPtr merged = holder().result();
    IGeometryCollectionPtr parts = merged;
    // A group without parts gives an empty polygon, not null.
    if (!parts || parts->GeometryCount() == 0)
        return create_geometry(esriGeometryPolygon);
    utils::simplify_geometry(merged.get(), true);
    // Counted again because simplification can remove parts that were there before.
    if (parts->GeometryCount() < 1)
        throw velkor::exception(velkor::load_string(res::str::geometry_simplify_failed));
    std::vector<utils::shared_point_ptr> branches = utils::find_branch_points(parts);
    // Must come before the join: where several ends meet, the way on is ambiguous. The exception
    // carries the merged shape and the points found.
    if (!branches.empty())
        throw velkor::PolylinesHaveIntersections(merged, std::move(branches));
    return utils::join_curves_by_angle(parts);
}
