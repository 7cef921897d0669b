#include "platform/carto/shape_projection.h"

#include <algorithm>

#include "platform/carto/partial_projection.h"
#include "platform/com/com_error.h"
#include "platform/geometry/coordinate_transform.h"
#include "platform/geometry/geometry_base.h"
#include "platform/geometry/iclone.h"
#include "platform/geometry/ienvelope.h"
#include "platform/geometry/igeometry.h"
#include "platform/geometry/irelational_operator.h"
#include "platform/geometry/itopological_operator.h"
#include "platform/geometry/rectangle_projection.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/geometry/world_area.h"
#include "platform/geometry/world_seam.h"

namespace carto {

ShapeProjection::ShapeProjection(ISpatialReference* layer_reference, ISpatialReference* map_reference)
    : layer_(layer_reference), map_(map_reference)
{
    try {
        transform_ = CoordinateTransform::create(layer_reference, map_reference);
    } catch (const _com_error&) {
        transform_ = nullptr;
    }
    active_ = transform_ != nullptr;
    if (active_)
        seam_ = projection_seam(layer_reference, map_reference);
}

IGeometryPtr ShapeProjection::to_map(IGeometry* shape, bool* cut) const
{
    if (!active_ || !shape)
        return IGeometryPtr(shape);
    try {
        IGeometryPtr copy = IClonePtr(shape)->Clone();
        if (!copy->SpatialReference())
            copy->put_SpatialReference(layer_);
        // A shape reaching past the map's world (Antarctica round the pole
        // in a conic map) would otherwise wrap round it, inside out.
        copy = within_map_world(copy.get());
        if (!copy)
            return nullptr;
        if (seam_)
            copy = cut_at_meridian(copy.get(), *seam_);
        try {
            // A shape in the layer's own reference object goes through the
            // layer's transformation; any other is projected on its own.
            geometry::GeometryBase* base = geometry::implementation_if_ours(copy.get());
            if (base && base->SpatialReference().get() == layer_.get())
                base->project_with(*transform_, map_.get());
            else
                copy->Project(map_);
        } catch (const _com_error&) {
            // Some vertices lie beyond the projection's domain: the rest draws.
            if (cut)
                *cut = true;
            copy = partly_projected(copy.get(), *transform_, map_);
            if (!copy)
                return nullptr;
        }
        return cut_at_date_line(copy.get());
    } catch (const _com_error&) {
        if (cut)
            *cut = true;
        return nullptr;
    }
}

void ShapeProjection::find_map_world() const
{
    map_world_known_ = true;
    if (IGeographicCoordinateSystemPtr{layer_.get()})
        layer_degrees_ = layer_;
    else if (IProjectedCoordinateSystemPtr projected{layer_.get()})
        layer_degrees_ = ISpatialReferencePtr(projected->GeographicCoordinateSystem());
    if (!layer_degrees_)
        return;
    map_world_ = world_shown_in(map_.get(), layer_degrees_.get());
    if (!map_world_ || layer_degrees_.get() == layer_.get()) {
        map_world_inside_ = map_world_;
        return;
    }
    // Projected, the straight cuts become curves whose chords stray from
    // them by up to a few hundredths of a degree.
    if (IGeometryPtr inside = world_shown_in(map_.get(), layer_.get())) {
        IEnvelopePtr extent = inside->Envelope();
        map_world_inside_ =
            ITopologicalOperatorPtr(inside)->Buffer(-1e-4 * std::max(extent->Width(), extent->Height()));
    }
}

namespace {

// Whether a shape of a geographic layer keeps off the poles and the map's
// seam, so that no cut is needed: known without the map's world, which
// takes a while to work out.
bool clear_of_seam_and_poles(IEnvelope* box, double seam)
{
    constexpr double pole_margin = 0.1;
    if (box->YMin() <= -90.0 + pole_margin || box->YMax() >= 90.0 - pole_margin)
        return false;
    for (const double meridian : {seam - 360.0, seam, seam + 360.0})
        if (box->XMin() <= meridian && meridian <= box->XMax())
            return false;
    return true;
}

}  // namespace

IGeometryPtr ShapeProjection::within_map_world(IGeometry* shape) const
{
    const esriGeometryType type = shape->GeometryType();
    if ((type != esriGeometryPolygon && type != esriGeometryPolyline) || shape->IsEmpty())
        return IGeometryPtr(shape);
    IEnvelopePtr box = shape->Envelope();
    if (seam_ && IGeographicCoordinateSystemPtr{layer_.get()} && clear_of_seam_and_poles(box.get(), *seam_))
        return IGeometryPtr(shape);
    if (!map_world_known_)
        find_map_world();
    if (!map_world_)
        return IGeometryPtr(shape);
    if (map_world_inside_ && !map_world_inside_->IsEmpty() &&
        IRelationalOperatorPtr(map_world_inside_)->Contains(box.get()))
        return IGeometryPtr(shape);
    IGeometryPtr degrees(IClonePtr(shape)->Clone());
    try {
        if (layer_degrees_.get() != layer_.get())
            degrees->Project(layer_degrees_);
    } catch (const _com_error&) {
        // Beyond the edge of the layer's own world: drawn in part as it can.
        return IGeometryPtr(shape);
    }
    IGeometryPtr part = ITopologicalOperatorPtr(map_world_)->Intersect(
        degrees, type == esriGeometryPolygon ? esriGeometry2Dimension : esriGeometry1Dimension);
    if (!part || part->IsEmpty())
        return nullptr;
    // The new edges along the world's outline are curves in the map.
    densify_for_projection(part.get());
    if (layer_degrees_.get() != layer_.get())
        part->Project(layer_);
    return part;
}

}  // namespace carto
