#pragma once
// Shapes and spatial references in records. Curved segments are kept as
// they are (circular and elliptic arcs, Bezier curves), so a circle element
// reads back as the same circle; Z and M values travel with the points.
#include "platform/carto/persist_reader.h"
#include "platform/geometry/fwd.h"

namespace carto {

// A null node for a null shape. Points, multipoints, polylines, polygons,
// envelopes and bags of them; another kind raises _com_error E_INVALIDARG.
// The spatial reference is not part of the record.
PersistNode save_geometry(IGeometry* geometry);
IGeometryPtr load_geometry(const PersistReader& record);

// The shape of member `key`, null when absent.
IGeometryPtr load_geometry_member(const PersistReader& parent, std::string_view key);

// A null node for none; the unknown coordinate system and others by their
// WKT, with their XY precision.
PersistNode save_spatial_reference(ISpatialReference* reference);
ISpatialReferencePtr load_spatial_reference(const PersistReader& record);
ISpatialReferencePtr load_spatial_reference_member(const PersistReader& parent, std::string_view key);

// A copy of the shape moved by (dx, dy): every coordinate, arc centres included.
IGeometryPtr moved_geometry(IGeometry* geometry, double dx, double dy);

}  // namespace carto
