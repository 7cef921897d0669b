/*
 * Holds the group's polylines and appends their points one line after another to a single new
 * polygon. The end of one line is thus followed directly by the start of the next: (0,0)-(1,0) and
 * then (1,1)-(0,1) run around a square.
 */
#include "operations/table/polylines2polygon_ordered_holder.h"

#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/ipoint_collection.h"
#include "platform/geometry/ipolyline.h"

Polylines2PolygonOrderedHolder::Polylines2PolygonOrderedHolder() = default;
Polylines2PolygonOrderedHolder::~Polylines2PolygonOrderedHolder() = default;

void Polylines2PolygonOrderedHolder::reset()
{
    polylines_.clear();
}

void Polylines2PolygonOrderedHolder::add(IGeometry* geometry)
{
    if (IPolylinePtr polyline = geometry)
        polylines_.push_back(polyline);
}

IGeometryPtr Polylines2PolygonOrderedHolder::result()
{
    IGeometryPtr polygon = create_geometry(esriGeometryPolygon);
    // A second interface of the same object, so points added through it are in the polygon
    // returned.
    IPointCollectionPtr boundary = polygon;
    for (const IPolylinePtr& polyline : polylines_)
        boundary->AddPointCollection(IPointCollectionPtr(polyline));
    return polygon;
}
