#include "platform/geodatabase/geometry_bridge.h"

#include <ogr_geometry.h>
#include <ogr_spatialref.h>

#include "platform/geodatabase/geometry_types.h"

#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/ogr_geometry.h"
#include "platform/geometry/ogr_spatial_reference.h"

namespace gdb {

IGeometryPtr geometry_from_ogr(const OGRGeometry& geometry, ISpatialReference* sr)
{
    return ::geometry_from_ogr(geometry, sr);
}

std::unique_ptr<OGRGeometry> geometry_to_ogr(IGeometry* geometry)
{
    if (!geometry || geometry->IsEmpty())
        return nullptr;
    return ::geometry_to_ogr(geometry);
}

IEnvelopePtr envelope_from_ogr(const OGREnvelope& envelope, ISpatialReference* sr)
{
    IEnvelopePtr result = create_geometry(esriGeometryEnvelope);
    if (envelope.IsInit())
        result->PutCoords(envelope.MinX, envelope.MinY, envelope.MaxX, envelope.MaxY);
    result->put_SpatialReference(sr);
    return result;
}

ISpatialReferencePtr spatial_reference_from_ogr(const OGRSpatialReference* sr)
{
    return ::spatial_reference_from_ogr(sr);
}

std::unique_ptr<OGRSpatialReference> spatial_reference_to_ogr(ISpatialReference* sr)
{
    return sr ? ::spatial_reference_to_ogr(sr) : nullptr;
}

}  // namespace gdb
