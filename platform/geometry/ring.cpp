/*
 * Answers a ring's centroid and label point by giving its GEOS form to GEOS and writing the first
 * point of the result into the caller's point. The methods that return a point make one and pass
 * it to the matching query method. GEOS gets a straightened copy of the ring, so for curved rings
 * both answers are approximations.
 */
#include "platform/geometry/ring.h"

#include "platform/geometry/geometry_error.h"
#include "platform/geometry/geos_conversion.h"
#include "platform/geometry/point.h"
#include "platform/geometry/segment_base.h"

void Ring::Close()
{
    // An empty ring has no front vertex to repeat, and a ring already closed must not get a second
    // closing vertex.
    if (!data_.vertices.empty() && !data_.is_closed()) {
        data_.append_vertex(data_.vertices.front());
        modified();
    }
}

IPointPtr Ring::Centroid()
{
    auto point = com::make<::Point>();
    QueryCentroid(point);
    return point;
}

IPointPtr Ring::LabelPoint()
{
    auto point = com::make<::Point>();
    QueryLabelPoint(point);
    return point;
}

void Ring::QueryCentroid(IPoint* out)
{
    geometry::require(out, L"output point");
    const auto centroid = geometry::checked(GEOSGetCentroid_r(geometry::geos_context(), geos()), "Centroid");
    std::vector<geometry::Vertex> points;
    geometry::collect_points(centroid.get(), points);
    // When GEOS gives back no point, a default Vertex is written instead of reading the front of
    // an empty list.
    geometry::put_vertex(out, points.empty() ? geometry::Vertex{} : points.front(), *this);
}

void Ring::QueryLabelPoint(IPoint* out)
{
    geometry::require(out, L"output point");
    const auto label = geometry::checked(GEOSPointOnSurface_r(geometry::geos_context(), geos()), "LabelPoint");
    std::vector<geometry::Vertex> points;
    geometry::collect_points(label.get(), points);
    geometry::put_vertex(out, points.empty() ? geometry::Vertex{} : points.front(), *this);
}

geometry::GeosGeometryPtr Ring::make_geos()
{
    const geometry::PathData straight = data_.straightened(geometry::default_deviation(bounds()));
    return geometry::geos_polygons({&straight}, {{0}});
}
