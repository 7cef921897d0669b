#pragma once
// Shapes for the map model's tests.
#include <cmath>
#include <initializer_list>
#include <utility>

#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/interfaces.h"
#include "platform/geometry/isegment_collection.h"

namespace carto::test {

inline IPointPtr point(double x, double y)
{
    IPointPtr p(create_geometry(esriGeometryPoint));
    p->PutCoords(x, y);
    return p;
}

inline IGeometryPtr path_of(esriGeometryType type, std::initializer_list<std::pair<double, double>> xy)
{
    IGeometryPtr shape = create_geometry(type);
    com::ptr<IPointCollection> points(shape);
    for (const auto& [x, y] : xy)
        points->AddPoint(point(x, y));
    return shape;
}

inline IGeometryPtr polyline(std::initializer_list<std::pair<double, double>> xy)
{
    return path_of(esriGeometryPolyline, xy);
}

inline IGeometryPtr polygon(std::initializer_list<std::pair<double, double>> xy)
{
    return path_of(esriGeometryPolygon, xy);
}

inline IEnvelopePtr envelope(double xmin, double ymin, double xmax, double ymax)
{
    IEnvelopePtr e(create_geometry(esriGeometryEnvelope));
    e->PutCoords(xmin, ymin, xmax, ymax);
    return e;
}

// A polygon whose one ring is a single closed arc.
inline IGeometryPtr circle(double cx, double cy, double radius)
{
    ICircularArcPtr arc(create_geometry(esriGeometryCircularArc));
    arc->PutCoords(point(cx, cy), point(cx + radius, cy), point(cx + radius, cy), true);
    IGeometryPtr ring = create_geometry(esriGeometryRing);
    com::ptr<ISegmentCollection>(ring)->AddSegment(arc);
    IGeometryPtr shape = create_geometry(esriGeometryPolygon);
    com::ptr<IGeometryCollection>(shape)->AddGeometry(ring);
    return shape;
}

inline IGeometryPtr ellipse(double cx, double cy, double semi_major, double ratio, double rotation)
{
    IEllipticArcPtr arc(create_geometry(esriGeometryEllipticArc));
    const double x = cx + semi_major * std::cos(rotation);
    const double y = cy + semi_major * std::sin(rotation);
    arc->PutCoords(point(cx, cy), point(x, y), point(x, y), rotation, ratio, true);
    IGeometryPtr ring = create_geometry(esriGeometryRing);
    com::ptr<ISegmentCollection>(ring)->AddSegment(arc);
    IGeometryPtr shape = create_geometry(esriGeometryPolygon);
    com::ptr<IGeometryCollection>(shape)->AddGeometry(ring);
    return shape;
}

inline bool same_shape(IGeometry* a, IGeometry* b)
{
    return a && b && IClonePtr(a)->IsEqual(IClonePtr(b));
}

}  // namespace carto::test
