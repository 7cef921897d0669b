/*
 * Helpers that bring a shape into a form an output accepts: simplified, with usable Z values, or
 * empty but of the right type. The shape functions change the object they are given, so callers
 * holding the same shape see the change.
 */
#include "operations/shape_utils.h"

#include "platform/com/com_error.h"
#include "platform/geodatabase/row.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/igeometry.h"
#include "platform/geometry/ipoint.h"
#include "platform/geometry/ipoint_collection.h"
#include "platform/geometry/itopological_operator2.h"
#include "platform/geometry/iz.h"
#include "platform/geometry/izaware.h"

namespace utils {

IGeometryPtr simplify_geometry(ITopologicalOperator* shape, bool force)
{
    if (!shape)
        return nullptr;
    if (force) {
        // Simplify may skip a shape already flagged as simple; clearing the flag makes it look
        // again. Shapes without the second interface are simplified as they are.
        if (ITopologicalOperator2Ptr extended = shape)
            extended->put_IsKnownSimple_2(false);
    }
    try {
        shape->Simplify();
    } catch (const _com_error& error) {
        // Only the code part of the HRESULT is compared, so severity and facility do not matter.
        // The shape is then returned as the failed call left it.
        if (HRESULT_CODE(error.Error()) != GEOMETRY_E_SIMPLIFY_CODE)
            throw;
    }
    return IGeometryPtr(shape);
}

IGeometryPtr simplify_geometry(IGeometry* shape, bool force)
{
    if (ITopologicalOperatorPtr topology = shape)
        return simplify_geometry(topology.get(), force);
    // Shapes without topology, and null, come back untouched.
    return IGeometryPtr(shape);
}

void repair_z_values(IGeometry* shape)
{
    if (IZPtr z = shape) {
        z->CalculateNonSimpleZs();
        // Interpolation needs some valid Z values to work from. If the shape is still not Z-simple
        // afterwards, every Z is replaced by -1.0, including any that were valid.
        IZAwarePtr aware = shape;
        if (!aware || !aware->ZSimple())
            z->SetConstantZ(-1.0);
        return;
    }
    if (IPointCollectionPtr points = shape) {
        // Z is set through the enumerator, which writes to the vertex in the collection; the point
        // handed out by Next may be just a copy.
        IEnumVertexPtr vertices = points->EnumVertices();
        for (IPointPtr vertex = vertices->Next(); vertex; vertex = vertices->Next())
            vertices->put_Z(-1.0);
        return;
    }
    if (IPointPtr point = shape)
        point->put_Z(-1.0);
}

void put_empty_shape(IFeatureBuffer* feature_buffer)
{
    if (!feature_buffer)
        _com_issue_errorex(E_POINTER, L"No feature buffer to put an empty shape into.");
    // Stays null when the buffer has no geometry field, which leads to a null shape below.
    esriGeometryType type = esriGeometryNull;
    IFieldsPtr fields = feature_buffer->Fields();
    for (long i = 0, count = fields->FieldCount(); i < count; ++i) {
        IFieldPtr field = fields->Field(i);
        if (field->Type() == esriFieldTypeGeometry) {
            if (IGeometryDefPtr definition = field->GeometryDef())
                type = definition->GeometryType();
            break;
        }
    }
    // A polygon field gives an empty polygon; a type without a class here, such as multipatch,
    // gives a null shape.
    const CLSID clsid = geometry_clsid(type);
    feature_buffer->putref_Shape(clsid == GUID_NULL ? nullptr : create_geometry(clsid).get());
}

CLSID geometry_clsid(esriGeometryType geometry_type)
{
    switch (geometry_type) {
    case esriGeometryPoint: return CLSID_Point;
    case esriGeometryMultipoint: return CLSID_Multipoint;
    case esriGeometryPolyline: return CLSID_Polyline;
    case esriGeometryPolygon: return CLSID_Polygon;
    default: return GUID_NULL;
    }
}

}  // namespace utils
