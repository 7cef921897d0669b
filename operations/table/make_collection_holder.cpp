/*
 * Picks the object that gathers a group's shapes from the mode and the input and output types.
 * Some many-to-one conversions return at once and so get neither a hull nor a buffer. In the other
 * cases a basic holder for the input type is made, then replaced or wrapped when a hull is wanted,
 * and wrapped last for a buffer, so the buffer holder encloses the hull holder.
 */
#include "operations/table/make_collection_holder.h"

#include "operations/table/collection_holder_decorators.h"
#include "operations/table/points_collection_holder.h"
#include "operations/table/points_hull_holder.h"
#include "operations/table/polylines2polygon_ordered_holder.h"
#include "operations/table/simple_collection_holder.h"

namespace {

bool is_shape_type(esriGeometryType type)
{
    return type == esriGeometryPoint || type == esriGeometryMultipoint || type == esriGeometryPolyline ||
        type == esriGeometryPolygon;
}

}  // namespace

// Mode 2 qualifies with every input type, mode 3 with single points only. A detailed hull of
// multipoints gives false and is built through the decorator instead.
bool holder_takes_vertices(const collection_holder_settings& settings)
{
    // The convex hull of merged shapes is that of their vertices: merging
    // adds only crossings, which lie inside it, and drops only vertices
    // inside the merged area, which are no hull points.
    return settings.geometry_mode == 2 || (settings.geometry_mode == 3 && settings.input_type == esriGeometryPoint);
}

std::unique_ptr<CollectionHolder> make_collection_holder(const collection_holder_settings& settings)
{
    if (!is_shape_type(settings.input_type) || settings.output_type == esriGeometryNull)
        return nullptr;
    const bool many_to_one = settings.geometry_mode == 1;
    std::unique_ptr<CollectionHolder> holder;
    switch (settings.input_type) {
    case esriGeometryPolyline:
        // Each branch in here returns, so buffer_distance has no effect on many-to-one runs over
        // polylines.
        if (many_to_one) {
            if (settings.output_type != esriGeometryPolygon)
                return std::make_unique<PolylineCollectionHolder>();
            if (settings.ordered)
                return std::make_unique<Polylines2PolygonOrderedHolder>();
            return std::make_unique<Polylines2PolygonDecorator>(std::make_unique<PolylineCollectionHolder>());
        }
        holder = std::make_unique<PolylineCollectionHolder>();
        break;
    case esriGeometryPolygon: holder = std::make_unique<PolygonCollectionHolder>(); break;
    // Only points and multipoints get here, since other types were turned away above. In mode 1
    // with a point or multipoint output they are gathered as a multipoint and can still be
    // buffered.
    default:
        if (many_to_one && settings.output_type == esriGeometryPolyline)
            return std::make_unique<Points2PolylineHolder>(settings.ordered);
        if (many_to_one && settings.output_type == esriGeometryPolygon)
            return std::make_unique<Points2PolygonHolder>(settings.ordered);
        holder = std::make_unique<MultipointCollectionHolder>();
        break;
    }
    const bool hull = settings.geometry_mode == 2 || settings.geometry_mode == 3;
    // The replacement drops the holder made in the switch, because PointsHullHolder collects the
    // coordinates itself. This test must come before the one on hull, which is also true whenever
    // this one is.
    if (holder_takes_vertices(settings))
        holder = std::make_unique<PointsHullHolder>(settings.geometry_mode == 2);
    else if (hull)
        holder = std::make_unique<ConvexHullDecorator>(std::move(holder), settings.geometry_mode == 2);
    if (settings.buffer_distance != 0)
        holder = std::make_unique<BufferDecorator>(std::move(holder), settings.buffer_distance);
    return holder;
}
