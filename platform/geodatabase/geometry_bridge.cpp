/*
 * Converts shapes, envelopes and spatial references between OGR and the platform's objects. Points
 * and envelopes are built here, and the rest is passed to functions of the global namespace. Where
 * those have the same name, the leading :: is needed: without it the call would find the function
 * of this namespace.
 */
#include "platform/geodatabase/geometry_bridge.h"

#include <ogr_geometry.h>
#include <ogr_spatialref.h>

#include "platform/geodatabase/geometry_types.h"

#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/ogr_geometry.h"
#include "platform/geometry/ogr_spatial_reference.h"
#include "platform/geometry/point.h"

namespace gdb {

IGeometryPtr geometry_from_ogr(const OGRGeometry& geometry, ISpatialReference* sr)
{
    // Flattening drops Z and M from the type, so points with either also take the short way below.
    if (wkbFlatten(geometry.getGeometryType()) != wkbPoint)
        return ::geometry_from_ogr(geometry, sr);
    // Points are made here directly: they are the bulk of the largest
    // copies, and each reference count change of a shared object costs.
    const OGRPoint& source = *geometry.toPoint();
    com::ptr<Point> point = com::make<Point>();
    point->put_SpatialReference(sr);
    point->put_ZAware(source.Is3D());
    point->put_MAware(source.IsMeasured());
    // An empty point keeps its reference and its Z and M flags, but is given no vertex.
    if (!source.IsEmpty()) {
        geometry::Vertex v;
        v.x = source.getX();
        v.y = source.getY();
        if (source.Is3D())
            v.z = source.getZ();
        if (source.IsMeasured())
            v.m = source.getM();
        point->set_vertex(v);
    }
    // Hands the one reference over to the result without a change of the count.
    return IGeometryPtr::attach(point.detach());
}

std::unique_ptr<OGRGeometry> geometry_to_ogr(IGeometry* geometry)
{
    if (!geometry || geometry->IsEmpty())
        return nullptr;
    return ::geometry_to_ogr(geometry);
}

std::unique_ptr<OGRGeometry> polygon_rings_to_ogr(const geometry::RingList& rings)
{
    return ::ogr_polygon_of_rings(rings);
}

IEnvelopePtr envelope_from_ogr(const OGREnvelope& envelope, ISpatialReference* sr)
{
    IEnvelopePtr result = create_geometry(esriGeometryEnvelope);
    // An envelope never given an extent has no real coordinates to copy; the result then keeps
    // those it was created with.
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
    // The null case is settled here, so the conversion gets a real reference.
    return sr ? ::spatial_reference_to_ogr(sr) : nullptr;
}

}  // namespace gdb
