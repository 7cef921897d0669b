/*
 * Does the work behind the element template: copying, measuring, outlining and hit testing a
 * shape, and writing an element's shared state to a record and back. The shape helpers take the
 * held shape as an argument and keep no state of their own. ElementState::save leaves out most
 * members that hold their default, and load puts the same defaults back, so the two must be
 * changed together.
 */
#include "platform/carto/element_object.h"

#include "platform/carto/variant_record.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/interfaces.h"

namespace carto {

IGeometryPtr copy_geometry(IGeometry* geometry)
{
    if (!geometry)
        return nullptr;
    IClonePtr clone(geometry);
    if (!clone)
        _com_issue_errorex(E_INVALIDARG, L"The shape cannot be copied.");
    return IGeometryPtr(clone->Clone());
}

void query_bounds(IGeometry* geometry, IEnvelope* bounds)
{
    if (!bounds)
        _com_issue_errorex(E_POINTER, L"The bounds need an envelope to fill.");
    if (geometry)
        geometry->QueryEnvelope(bounds);
    else
        bounds->SetEmpty();
}

void outline_of(IGeometry* geometry, IPolygon* outline)
{
    outline->SetEmpty();
    if (!geometry || geometry->IsEmpty())
        return;
    com::ptr<IGeometryCollection> target(outline);
    // Only a polygon hands over its own rings. Another shape gives its envelope's rectangle, so a
    // line from (0, 0) to (4, 3) is outlined by the box 0, 0, 4, 3.
    if (IPolygonPtr polygon{geometry}) {
        com::ptr<IGeometryCollection> rings(polygon);
        for (long i = 0; i < rings->GeometryCount(); ++i)
            target->AddGeometry(rings->Geometry(i));
    } else {
        com::ptr<ISegmentCollection>(outline)->SetRectangle(geometry->Envelope());
    }
    outline->put_SpatialReference(geometry->SpatialReference());
}

bool envelope_hit(IGeometry* geometry, double x, double y, double tolerance)
{
    if (!geometry || geometry->IsEmpty())
        return false;
    auto envelope = geometry->Envelope();
    double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    envelope->QueryCoords(&xmin, &ymin, &xmax, &ymax);
    // The box is widened by the tolerance on each side, corners included. With an envelope of 0,
    // 0, 10, 10 and a tolerance of 2, the point (12, 12) is a hit although the corner is about 2.8
    // away.
    return x >= xmin - tolerance && x <= xmax + tolerance && y >= ymin - tolerance && y <= ymax + tolerance;
}

void vector_of(ILine* vector, double* dx, double* dy)
{
    if (!vector)
        _com_issue_errorex(E_POINTER, L"The move needs a line.");
    auto from = vector->FromPoint();
    auto to = vector->ToPoint();
    *dx = to->X() - from->X();
    *dy = to->Y() - from->Y();
}

IGeometryPtr require_type(IGeometry* geometry, esriGeometryType type, const wchar_t* element, const wchar_t* kind)
{
    if (geometry->GeometryType() != type)
        _com_issue_errorex(E_INVALIDARG, std::wstring(element) + L" takes " + kind + L".");
    return IGeometryPtr(geometry);
}

void ElementState::save(PersistNode& record, PersistContext& context) const
{
    record.set("geometry", save_geometry(geometry));
    if (spatial_reference)
        record.set("spatial_reference", save_spatial_reference(spatial_reference));
    if (locked)
        record.set("locked", true);
    if (!name.empty())
        record.set("name", name);
    // Written even when it equals the default, because that default is chosen by the caller of
    // load and is not known here.
    record.set("type", type);
    if (custom_property.vt() != VT_EMPTY)
        record.set("custom_property", save_variant(custom_property, context));
    if (!auto_transform)
        record.set("auto_transform", false);
}

void ElementState::load(const PersistReader& record, PersistContext& context, const std::wstring& default_type)
{
    geometry = load_geometry_member(record, "geometry");
    spatial_reference = load_spatial_reference_member(record, "spatial_reference");
    // A geometry record holds no spatial reference, so the shape gets the element's own one back
    // here.
    if (geometry && spatial_reference)
        geometry->put_SpatialReference(spatial_reference);
    locked = record.flag_or("locked", false);
    name = record.text_or("name", L"");
    type = record.text_or("type", default_type);
    custom_property =
        record.has("custom_property") ? load_variant(record.child("custom_property"), context) : VARIANT();
    auto_transform = record.flag_or("auto_transform", true);
}

}  // namespace carto
