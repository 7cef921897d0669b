#pragma once
// The one place where OGR geometries and spatial references meet the
// platform's geometry objects.
#include <memory>

#include "platform/geometry/fwd.h"
#include "platform/geometry/ring_grouping.h"

class OGRGeometry;
class OGRSpatialReference;
struct OGREnvelope;

namespace gdb {

IGeometryPtr geometry_from_ogr(const OGRGeometry& geometry, ISpatialReference* sr);
// Null for a null or empty shape.
std::unique_ptr<OGRGeometry> geometry_to_ogr(IGeometry* geometry);
// The polygon of these closed straight rings, without Z or M.
std::unique_ptr<OGRGeometry> polygon_rings_to_ogr(const geometry::RingList& rings);
ISpatialReferencePtr spatial_reference_from_ogr(const OGRSpatialReference* sr);
std::unique_ptr<OGRSpatialReference> spatial_reference_to_ogr(ISpatialReference* sr);
IEnvelopePtr envelope_from_ogr(const OGREnvelope& envelope, ISpatialReference* sr);

}  // namespace gdb
