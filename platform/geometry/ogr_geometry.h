#pragma once
// Conversion between our geometries and OGR's, for the geodatabase layer.
// Polylines map to (multi)linestrings and polygons to (multi)polygons with
// each exterior ring followed by its holes; Z and M travel both ways.
// Include <ogr_geometry.h> where the result is used or destroyed.
#include <memory>

#include "platform/geometry/fwd.h"
#include "platform/geometry/ring_grouping.h"

class OGRGeometry;

// A new geometry of ours with `reference` assigned. Curves are kept as
// circular arcs; an unsupported OGR type fails with E_INVALIDARG.
IGeometryPtr geometry_from_ogr(const OGRGeometry& geometry, ISpatialReference* reference);
// A new OGR geometry (no spatial reference assigned); curved segments become
// straight runs. Null for a null geometry; an envelope becomes a polygon.
std::unique_ptr<OGRGeometry> geometry_to_ogr(IGeometry* geometry);
// The OGR form of a polygon held as closed straight rings, without Z or M:
// what geometry_to_ogr gives for a polygon of ours with those rings.
std::unique_ptr<OGRGeometry> ogr_polygon_of_rings(const geometry::RingList& rings);
