/*
 * Converts an envelope to a polygon before the element takes it as its shape.
 */
#include "platform/carto/rectangle_element.h"

#include "platform/carto/new_geometry.h"
#include "platform/geometry/interfaces.h"
namespace carto {

namespace {
const PersistClassRegistrar<RectangleElement> registrar(CLSID_RectangleElement, L"RectangleElement");
}

IGeometryPtr RectangleElement::accept_geometry(IGeometry* geometry)
{
    // Other geometry types are left to the base class to accept or refuse.
    if (geometry->GeometryType() != esriGeometryEnvelope)
        return FillShapeElement::accept_geometry(geometry);
    IGeometryPtr polygon = new_geometry(esriGeometryPolygon);
    com::ptr<ISegmentCollection>(polygon)->SetRectangle(IEnvelopePtr(geometry));
    // Set separately, so that the polygon's coordinates keep their reference.
    polygon->put_SpatialReference(geometry->SpatialReference());
    return polygon;
}

}  // namespace carto
