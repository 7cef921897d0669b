#include "platform/carto/shape_projection.h"

#include <algorithm>
#include <cmath>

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
#include "platform/geometry/world_turn.h"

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
        // in a conic map, Russia across the seam) would otherwise wrap
        // round it, inside out or across the map.
        if (may_leave_map_world(copy.get()))
            return through_map_world(copy.get(), cut);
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
    if (!layer_degrees_ || std::abs(half_turn_of(layer_degrees_.get()) - 180.0) > 1e-9)
        return;
    map_west_ = world_west_of(map_.get());
    if (!map_west_)
        return;
    try {
        degrees_to_map_ = CoordinateTransform::create(layer_degrees_.get(), map_.get());
        if (layer_degrees_.get() != layer_.get()) {
            layer_to_degrees_ = CoordinateTransform::create(layer_.get(), layer_degrees_.get());
            if (const std::optional<double> west = world_west_of(layer_.get())) {
                ProjectionCentre centre{*west + 180.0, 0.0};
                if (const auto forward = CoordinateTransform::create(layer_degrees_.get(), layer_.get())) {
                    forward->transform(&centre.x, &centre.y, nullptr, 1);
                    layer_centre_ = centre;
                }
            }
        }
    } catch (const _com_error&) {
        map_west_.reset();
        return;
    }
    if (layer_degrees_.get() == layer_.get())
        return;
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

// Whether the box of longitudes and latitudes lies inside the turn of the
// world from `west`, off its sides and the poles.
bool within_turn(IEnvelope* box, double west)
{
    constexpr double margin = 0.1;
    return box->XMin() >= west + margin && box->XMax() <= west + 360.0 - margin &&
        box->YMin() >= -90.0 + margin && box->YMax() <= 90.0 - margin;
}

}  // namespace

bool ShapeProjection::may_leave_map_world(IGeometry* shape) const
{
    const esriGeometryType type = shape->GeometryType();
    if ((type != esriGeometryPolygon && type != esriGeometryPolyline) || shape->IsEmpty())
        return false;
    IEnvelopePtr box = shape->Envelope();
    const bool geographic = IGeographicCoordinateSystemPtr{layer_.get()} != nullptr;
    if (seam_ && geographic && clear_of_seam_and_poles(box.get(), *seam_))
        return false;
    if (!map_world_known_)
        find_map_world();
    if (!map_west_)
        return false;
    if (geographic)
        return !within_turn(box.get(), *map_west_);
    return !(map_world_inside_ && !map_world_inside_->IsEmpty() &&
             IRelationalOperatorPtr(map_world_inside_)->Contains(box.get()));
}

IGeometryPtr ShapeProjection::through_map_world(IGeometry* shape, bool* cut) const
{
    auto note_cut = [cut] {
        if (cut)
            *cut = true;
    };
    IGeometryPtr degrees(shape);
    if (layer_to_degrees_) {
        try {
            geometry::implementation_of(degrees.get(), L"shape").project_with(*layer_to_degrees_, layer_degrees_.get());
        } catch (const _com_error&) {
            // Vertices beyond the edge of the layer's own world: the rest draws.
            bool left_out = false;
            degrees = partly_projected(shape, *layer_to_degrees_, layer_degrees_.get(), layer_centre_, &left_out);
            if (left_out || !degrees)
                note_cut();
            if (!degrees)
                return nullptr;
        }
    }
    IGeometryPtr part = within_world_turn(degrees.get(), *map_west_);
    if (!part) {
        note_cut();
        return nullptr;
    }
    if (!degrees_to_map_) {
        // The map's system is the layer's geographic one.
        part->put_SpatialReference(map_);
        return part;
    }
    try {
        geometry::implementation_of(part.get(), L"shape").project_with(*degrees_to_map_, map_.get());
    } catch (const _com_error&) {
        note_cut();
        part = partly_projected(part.get(), *degrees_to_map_, map_.get());
        if (!part)
            return nullptr;
    }
    return cut_at_date_line(part.get());
}

}  // namespace carto
