/*
 * Makes empty geometry objects from either of two keys, a type code or a class id. The switch over
 * type codes is where a code is tied to a concrete class; the class id overload translates its id
 * to a code and calls the first overload, so both keys lead to the same class. A key that matches
 * nothing gives null instead of an error, so callers must test the result.
 */
#include "platform/geometry/geometry_factory.h"

#include "platform/geometry/bezier_curve.h"
#include "platform/geometry/circular_arc.h"
#include "platform/geometry/elliptic_arc.h"
#include "platform/geometry/envelope.h"
#include "platform/geometry/geometry_bag.h"
#include "platform/geometry/line.h"
#include "platform/geometry/multipoint.h"
#include "platform/geometry/path.h"
#include "platform/geometry/point.h"
#include "platform/geometry/polygon.h"
#include "platform/geometry/polyline.h"
#include "platform/geometry/ring.h"

// A namespace-scope const is local to its source file by default; the extern declarations in the
// header, included above, let other files link to these ids.
const CLSID CLSID_Point = com::guid_literal("{3B1A8C51-6E0D-4F27-9C4B-2D8E1F5A7B01}");
const CLSID CLSID_Multipoint = com::guid_literal("{3B1A8C52-6E0D-4F27-9C4B-2D8E1F5A7B02}");
const CLSID CLSID_Polyline = com::guid_literal("{30707210-52D5-11D0-A8F2-00608C85EDE5}");
const CLSID CLSID_Polygon = com::guid_literal("{00A5CB42-52DA-11D0-A8F2-00608C85EDE5}");

IGeometryPtr create_geometry(esriGeometryType type)
{
    switch (type) {
    case esriGeometryPoint: return com::make<Point>();
    case esriGeometryMultipoint: return com::make<Multipoint>();
    case esriGeometryPolyline: return com::make<Polyline>();
    case esriGeometryPolygon: return com::make<Polygon>();
    case esriGeometryEnvelope: return com::make<Envelope>();
    case esriGeometryPath: return com::make<Path>();
    case esriGeometryRing: return com::make<Ring>();
    case esriGeometryLine: return com::make<Line>();
    case esriGeometryCircularArc: return com::make<CircularArc>();
    case esriGeometryEllipticArc: return com::make<EllipticArc>();
    case esriGeometryBezier3Curve: return com::make<BezierCurve>();
    case esriGeometryBag: return com::make<GeometryBag>();
    default: return nullptr;
    }
}

// CLSID_Polygon, for example, becomes esriGeometryPolygon and then a new Polygon. Envelopes,
// paths, segments and bags have no id here and are made by type code.
IGeometryPtr create_geometry(const CLSID& class_id)
{
    if (class_id == CLSID_Point)
        return create_geometry(esriGeometryPoint);
    if (class_id == CLSID_Multipoint)
        return create_geometry(esriGeometryMultipoint);
    if (class_id == CLSID_Polyline)
        return create_geometry(esriGeometryPolyline);
    if (class_id == CLSID_Polygon)
        return create_geometry(esriGeometryPolygon);
    return nullptr;
}
