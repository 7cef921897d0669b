#pragma once
// Creation of empty geometries by type code or by class id.
#include "platform/com/guid.h"
#include "platform/geometry/fwd.h"
#include "platform/geometry/geometry_type.h"

// Class ids of the geometry classes that stored settings and the class
// registry name.
extern const CLSID CLSID_Point;
extern const CLSID CLSID_Multipoint;
extern const CLSID CLSID_Polyline;
extern const CLSID CLSID_Polygon;

// A new empty geometry of the type: point, multipoint, polyline, polygon,
// envelope, path, ring, line, circular arc, elliptic arc, Bezier curve or
// bag. Null for any other code (multipatch, triangle strips, ...).
IGeometryPtr create_geometry(esriGeometryType type);
// A new empty geometry of one of the classes above; null for another id.
IGeometryPtr create_geometry(const CLSID& class_id);
