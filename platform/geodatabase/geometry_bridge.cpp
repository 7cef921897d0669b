#include "platform/geodatabase/geometry_bridge.h"

#include <ogr_geometry.h>
#include <ogr_spatialref.h>

#include "platform/com/com_error.h"
#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/geometry_types.h"

#include "platform/geometry/ogr_spatial_reference.h"
// Set by the build once the geometry library converts OGR geometries.
#if VK_GDB_GEOMETRY_OBJECTS
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/ogr_geometry.h"
#endif

namespace gdb {

#if VK_GDB_GEOMETRY_OBJECTS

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

#else

// Geometry objects are not built in yet: rows keep their shapes as OGR
// geometries, and only the calls that hand out shape objects fail.
namespace {

[[noreturn]] void unavailable()
{
    raise(E_NOTIMPL, L"Shape objects are not available in this build.");
}

}  // namespace

IGeometryPtr geometry_from_ogr(const OGRGeometry&, ISpatialReference*)
{
    unavailable();
}

std::unique_ptr<OGRGeometry> geometry_to_ogr(IGeometry* geometry)
{
    if (!geometry)
        return nullptr;
    unavailable();
}

IEnvelopePtr envelope_from_ogr(const OGREnvelope&, ISpatialReference*)
{
    unavailable();
}

#endif


ISpatialReferencePtr spatial_reference_from_ogr(const OGRSpatialReference* sr)
{
    return ::spatial_reference_from_ogr(sr);
}

std::unique_ptr<OGRSpatialReference> spatial_reference_to_ogr(ISpatialReference* sr)
{
    return sr ? ::spatial_reference_to_ogr(sr) : nullptr;
}


}  // namespace gdb
