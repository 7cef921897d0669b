/*
 * Keeps one row of a table as an OGR feature beside an optional geometry object made from it.
 * Attributes go straight to the feature, while the geometry object is made on first request and
 * handed out shared, so a caller may edit it behind the row's back. Before the extent is read or
 * the row is written, the object's version and spatial reference are compared with those
 * remembered, and a changed shape is converted into the feature again. New shapes pass the type
 * and Z checks, then the fitting to the class. Polygon rings can also move in and out of the
 * feature without any geometry object. Storing inserts a feature that has no id yet and otherwise
 * updates the whole row or just the changed attributes.
 */
#include "platform/geodatabase/geometry_types.h"
#include "platform/geodatabase/value_access.h"
#include "platform/geodatabase/row_data.h"

#include <algorithm>
#include <cmath>

#include <ogr_geometry.h>

#include "platform/com/com_error.h"
#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/geometry_bridge.h"
#include "platform/geodatabase/ogr_schema.h"
#include "platform/geodatabase/shape_vertex_bound.h"
#include "platform/geodatabase/shapefile/shapefile_rings.h"
#include "platform/geometry/geometry_base.h"
#include "platform/geometry/iclone.h"

namespace gdb {

RowData::RowData(ITablePtr table, TableCore& core, std::unique_ptr<OGRFeature> feature, bool is_buffer)
    : table_(std::move(table)), core_(core), feature_(std::move(feature)), is_buffer_(is_buffer)
{
}

// Lets one row object serve for another feature. The cached shape has to go with the old feature,
// or sync_shape could write it into the new one once it was edited.
void RowData::reset(std::unique_ptr<OGRFeature> feature)
{
    feature_ = std::move(feature);
    shape_ = nullptr;
    stored_reference_ = nullptr;
    changed_fields_.clear();
    shape_changed_ = false;
    shape_known_finite_ = false;
}

// The shape comes out as the row's own cached object, not a copy, so edits made through the
// VARIANT reach the feature at the next sync_shape.
VARIANT RowData::value(long index) const
{
    if (index == core_.shape_index()) {
        IGeometryPtr stored = shape();
        return stored ? VARIANT(IUnknownPtr(stored)) : VARIANT::make_null();
    }
    return core_.value(*feature_, index);
}

void RowData::put_value(long index, const VARIANT& value)
{
    if (index == core_.shape_index() && index >= 0) {
        if (is_null(value) || is_empty(value)) {
            // Only NULL is refused here: EMPTY clears the shape even when the field is not
            // nullable.
            if (is_null(value) && !core_.binding(index).nullable)
                raise(FDO_E_FIELD_NOT_NULLABLE, L"The shape field of '" + core_.name() + L"' does not accept NULL.");
            put_shape(nullptr);
            return;
        }
        IGeometryPtr shape = as_unknown(value);
        if (!shape)
            raise(DISP_E_TYPEMISMATCH, L"The value put into the shape field is not a geometry.");
        put_shape(shape);
        return;
    }
    core_.put_value(*feature_, index, value);
    // Buffers are inserted whole; only stored rows need to know what changed.
    if (is_buffer_)
        return;
    // Kept as OGR indexes, which update_attributes takes, and once each: putting the same field
    // twice still lists it once.
    const int ogr_index = core_.binding(index).ogr_index;
    if (std::find(changed_fields_.begin(), changed_fields_.end(), ogr_index) == changed_fields_.end())
        changed_fields_.push_back(ogr_index);
}

// Builds the object on first use and remembers its state at once, so a shape that is read but not
// edited is not written back. The cost check comes before the conversion, so whatever it stops is
// not converted.
IGeometryPtr RowData::shape() const
{
    if (!shape_) {
        if (const OGRGeometry* stored = feature_->GetGeometryRef()) {
            check_stored_shape_cost(*stored, feature_->GetFID(), core_.name());
            shape_ = geometry_from_ogr(*stored, core_.spatial_reference());
            remember_stored_shape(core_.spatial_reference());
        }
    }
    return shape_;
}

// Clones the cached object when there is one, so edits not yet synced are in the copy. Otherwise
// it converts from the feature without filling the cache, which leaves sync_shape nothing to
// compare and stored_polygon_rings still usable.
IGeometryPtr RowData::shape_copy() const
{
    if (shape_)
        return IClonePtr(shape_)->Clone();
    const OGRGeometry* stored = feature_->GetGeometryRef();
    if (!stored)
        return nullptr;
    check_stored_shape_cost(*stored, feature_->GetFID(), core_.name());
    return geometry_from_ogr(*stored, core_.spatial_reference());
}

// A class of type Any or Null takes every geometry type. An empty shape must still match the type
// but skips the Z checks, having no vertices to carry Z.
void RowData::check_shape(IGeometry* shape) const
{
    const esriGeometryType wanted = core_.shape_type();
    if (wanted != esriGeometryAny && wanted != esriGeometryNull && shape->GeometryType() != wanted)
        raise(FDO_E_SHAPE_REFUSED, L"The shape does not have the geometry type of '" + core_.name() + L"'.");
    if (core_.has_z() && !shape->IsEmpty()) {
        geometry::GeometryBase& g = geometry::implementation_of(shape, L"shape");
        if (!g.ZAware())
            raise(FDO_E_Z_VALUES_MISSING, L"The shape is not Z-aware, but '" + core_.name() + L"' keeps Z values.");
        if (!g.ZSimple())
            raise(FDO_E_Z_VALUES_MISSING_2,
                  L"Vertices of the shape have no Z value, which '" + core_.name() + L"' requires.");
    }
}

// Brings the shape into the class's spatial reference before fitting it. A conversion that yields
// nothing gives null, which the feature stores as no geometry.
std::unique_ptr<OGRGeometry> RowData::stored_form(IGeometry* shape) const
{
    auto converted = geometry_to_ogr(core_.class_reference().in_class_reference(shape));
    return converted ? fitted_to_class(std::move(converted)) : nullptr;
}

// Takes ownership and returns the geometry to store. Dimensions are settled first, because the
// type comparisons further down read the Z and M flags; rings are turned and dropped only once the
// parts are wrapped.
std::unique_ptr<OGRGeometry> RowData::fitted_to_class(std::unique_ptr<OGRGeometry> converted) const
{
    if (!core_.has_z() && converted->Is3D())
        converted->set3D(FALSE);
    if ((converted->IsMeasured() != 0) != core_.has_m())
        converted->setMeasured(core_.has_m());
    // Multi-part classes keep single parts as multi-part shapes.
    const OGRwkbGeometryType layer_type = core_.definition().GetGeomType();
    // These types carry their Z and M flags, so the first test matches plain 2-D polygons only. A
    // polygon with Z for a multi-polygon class with Z takes the second branch, which compares
    // flattened types.
    const OGRwkbGeometryType converted_type = converted->getGeometryType();
    if (layer_type == wkbMultiPolygon && converted_type == wkbPolygon) {
        // The bulk of polygon copies, wrapped as forceTo would wrap it.
        auto multi = std::make_unique<OGRMultiPolygon>();
        multi->addGeometryDirectly(converted.release());
        converted = std::move(multi);
    } else if (OGR_GT_IsSubClassOf(wkbFlatten(layer_type), wkbGeometryCollection) &&
               !OGR_GT_IsSubClassOf(wkbFlatten(converted_type), wkbGeometryCollection)) {
        // forceTo consumes its argument and may return another object, hence the release before
        // the reset.
        converted.reset(OGRGeometryFactory::forceTo(converted.release(), layer_type));
    }
    if (core_.workspace().kind() == WorkspaceKind::ShapefileFolder)
        orient_rings_for_shapefile(*converted);
    // Rings the storage grid would flatten are dropped; a shape left with
    // none is refused, so that the tools store it empty and count it.
    if (const auto& grid = core_.coordinate_grid()) {
        // No value means a coordinate the grid cannot hold. A shape that arrived empty has 0 rings
        // dropped and passes; one whose only 2 rings are both dropped is refused.
        const std::optional<int> dropped = drop_degenerate_rings(*converted, *grid);
        if (!dropped)
            raise(E_INVALIDARG,
                  L"Cannot store a row in '" + core_.name() +
                      L"': its shape has a coordinate that is not a finite number or lies beyond the "
                      L"coordinate grid of the class.");
        if (*dropped > 0 && converted->IsEmpty())
            raise(FDO_E_SHAPE_REFUSED,
                  L"The shape has no ring with an area on the coordinate grid of '" + core_.name() + L"'.");
    }
    return converted;
}

// Writes a point straight into the feature's geometry. False means nothing was touched and the
// caller must convert the usual way, as when the shape's reference needs converting.
bool RowData::write_point(IGeometry* shape, ISpatialReference* reference)
{
    if (core_.shape_type() != esriGeometryPoint || shape->IsEmpty() || !core_.class_reference().takes_as_is(reference))
        return false;
    geometry::GeometryBase& g = geometry::implementation_of(shape, L"shape");
    geometry::Vertex v;
    // Taking the front of a run relies on the IsEmpty() test above: a point that is not empty has
    // a vertex.
    g.visit_vertices([&v](std::span<geometry::Vertex> run) { v = run.front(); });
    OGRGeometry* current = feature_->GetGeometryRef();
    if (!current || wkbFlatten(current->getGeometryType()) != wkbPoint) {
        // The feature owns the new point after this call, so the pointer is fetched from it again.
        feature_->SetGeometryDirectly(std::make_unique<OGRPoint>().release());
        current = feature_->GetGeometryRef();
    }
    OGRPoint& point = *current->toPoint();
    point.setX(v.x);
    point.setY(v.y);
    // The point may still hold the Z and M of an earlier value, so each is either overwritten or
    // switched off. A shape without M gets 0 in a class that keeps M.
    if (core_.has_z())
        point.setZ(v.z);
    else
        point.set3D(FALSE);
    if (core_.has_m())
        point.setM(g.MAware() ? v.m : 0.0);
    else
        point.setMeasured(FALSE);
    return true;
}

// The check comes first, so a shape it refuses leaves the feature and the flags as they were. A
// null shape clears the stored geometry.
void RowData::write_shape(IGeometry* shape, ISpatialReference* reference)
{
    if (shape)
        check_shape(shape);
    shape_changed_ = true;
    shape_known_finite_ = false;
    // Points, the bulk of many copies, reuse the feature's point.
    if (shape && write_point(shape, reference))
        return;
    feature_->SetGeometryDirectly(shape ? stored_form(shape).release() : nullptr);
}

// Stores rings without a geometry object. They are taken as already in the class's spatial
// reference, since nothing is converted here. False means the row is unchanged and the caller must
// put a shape instead: the class is not a plain 2-D polygon class, or a ring is empty, curved or
// open.
bool RowData::put_polygon_rings(const geometry::RingList& rings)
{
    if (rings.empty() || core_.shape_type() != esriGeometryPolygon || core_.has_z() || core_.has_m())
        return false;
    for (const geometry::PathData* ring : rings)
        if (ring->vertices.empty() || ring->has_curves() || !ring->is_closed())
            return false;
    // On success refill_polygon has set shape_known_finite_ itself, so only the slower path clears
    // it.
    if (!refill_polygon(rings)) {
        feature_->SetGeometryDirectly(fitted_to_class(polygon_rings_to_ogr(rings)).release());
        shape_known_finite_ = false;
    }
    shape_changed_ = true;
    // An older cached object would no longer match the feature, and an edit to it would make
    // sync_shape overwrite these rings.
    shape_ = nullptr;
    stored_reference_ = nullptr;
    return true;
}

// Reads the rings from the feature alone. It declines when a shape object exists, since that may
// hold edits the feature lacks, and for types with Z or M, which the exact comparison excludes. On
// false, `rings` is left as it was.
bool RowData::stored_polygon_rings(std::vector<geometry::PathData>& rings) const
{
    const OGRGeometry* stored = feature_->GetGeometryRef();
    if (shape_ || !stored)
        return false;
    const OGRwkbGeometryType type = stored->getGeometryType();
    if (type != wkbPolygon && type != wkbMultiPolygon)
        return false;
    // The rings' storage of the row before is reused: no allocation a row.
    std::size_t used = 0;
    const auto add_rings = [&rings, &used](const OGRPolygon& polygon) {
        if (polygon.IsEmpty())
            return;
        // Index -1 stands for the exterior ring: a polygon with two holes runs through -1, 0 and 1
        // and adds three rings, the exterior first.
        for (int i = -1; i < polygon.getNumInteriorRings(); ++i) {
            const OGRLinearRing& ring = i < 0 ? *polygon.getExteriorRing() : *polygon.getInteriorRing(i);
            if (used == rings.size())
                rings.emplace_back();
            geometry::PathData& path = rings[used++];
            path.shapes.clear();
            auto& vertices = path.vertices;
            const int n = ring.getNumPoints();
            vertices.resize(static_cast<std::size_t>(n));
            // Z and M stay unset, as in a 2-D shape copy.
            for (int k = 0; k < n; ++k)
                vertices[static_cast<std::size_t>(k)] = geometry::Vertex{ring.getX(k), ring.getY(k)};
        }
    };
    if (type == wkbPolygon) {
        add_rings(*stored->toPolygon());
    } else {
        for (const OGRPolygon* polygon : *stored->toMultiPolygon())
            add_rings(*polygon);
    }
    // Cuts off what a larger row before left behind: after 5 rings, a row with 2 keeps the first
    // 2.
    rings.resize(used);
    return true;
}

// Overwrites the coordinates of the polygon already in the feature. Every test comes before the
// first write, so false leaves the geometry whole for the caller to replace.
bool RowData::refill_polygon(const geometry::RingList& rings)
{
    // What fitted_to_class makes of one polygon in a multi-polygon class
    // without a grid: the multi-polygon of the part before, refilled.
    if (core_.layer_shape_type() != wkbMultiPolygon || core_.coordinate_grid())
        return false;
    OGRGeometry* current = feature_->GetGeometryRef();
    if (!current || current->getGeometryType() != wkbMultiPolygon || current->Is3D() || current->IsMeasured())
        return false;
    OGRMultiPolygon& multi = *current->toMultiPolygon();
    if (multi.getNumGeometries() != 1)
        return false;
    OGRPolygon& polygon = *multi.getGeometryRef(0);
    // The ring count must match exactly, as rings are refilled but not added or removed: 3 rings
    // need an exterior and 2 holes.
    if (polygon.getGeometryType() != wkbPolygon || polygon.getNumInteriorRings() + 1 != static_cast<int>(rings.size()))
        return false;
    // One ring is a group of its own; more must group as one polygon in order.
    if (rings.size() > 1) {
        // Ring 0 is written as the exterior and the others as holes in order, so three rings must
        // form the single group 0, 1, 2. Two separate islands form two groups and are declined.
        const auto groups = geometry::group_rings(rings);
        if (groups.size() != 1 || groups.front().size() != rings.size())
            return false;
        for (std::size_t i = 0; i < rings.size(); ++i) {
            if (groups.front()[i] != i)
                return false;
        }
    }
    // Shapefile rings are turned here, from our coordinates, rather than
    // summed again through OGR's accessors afterwards.
    const bool shapefile = core_.workspace().kind() == WorkspaceKind::ShapefileFolder;
    // A sum of all coordinates is finite only if each one is (an overflow
    // merely leaves the check to the insert).
    double sum = 0.0;
    for (std::size_t i = 0; i < rings.size(); ++i) {
        OGRLinearRing& ring = i == 0 ? *polygon.getExteriorRing() : *polygon.getInteriorRing(static_cast<int>(i - 1));
        const auto& vertices = rings[i]->vertices;
        const std::size_t n = vertices.size();
        ring_points_.resize(n);
        for (std::size_t k = 0; k < n; ++k) {
            ring_points_[k].x = vertices[k].x;
            ring_points_[k].y = vertices[k].y;
            sum += vertices[k].x + vertices[k].y;
        }
        // Turns the copy in ring_points_, leaving the caller's vertices in their order.
        if (shapefile && shapefile_turns_ring(vertices, i == 0))
            std::reverse(ring_points_.begin(), ring_points_.end());
        ring.setPoints(static_cast<int>(n), ring_points_.data());
    }
    // Opposite infinities do not cancel out: their sum is NaN, which fails this test too.
    shape_known_finite_ = std::isfinite(sum);
    return true;
}

// Records the state in which shape_ and the feature agree; shape_ must not be null.
void RowData::remember_stored_shape(ISpatialReferencePtr reference) const
{
    stored_version_ = geometry::implementation_of(shape_, L"shape").version();
    stored_reference_ = std::move(reference);
}

// The row keeps the caller's object itself, so later edits to it are picked up by sync_shape. It
// is adopted only after write_shape succeeds, so a refused shape leaves the earlier one in place.
void RowData::put_shape(IGeometry* shape)
{
    ISpatialReferencePtr reference = shape ? shape->SpatialReference() : nullptr;
    write_shape(shape, reference);
    shape_ = shape;
    if (shape_)
        remember_stored_shape(std::move(reference));
}

// Syncs first so that unsaved edits to the shape count; this may rewrite the feature, hence the
// const_cast. Null when the row has no geometry.
IEnvelopePtr RowData::extent() const
{
    const_cast<RowData*>(this)->sync_shape();
    const OGRGeometry* stored = feature_->GetGeometryRef();
    if (!stored)
        return nullptr;
    OGREnvelope envelope;
    stored->getEnvelope(&envelope);
    return envelope_from_ogr(envelope, core_.spatial_reference());
}

// Compares the version and the identity of the reference object, so an equal reference in another
// object also counts as a change. If write_shape raises, the old marks stay and the next call
// tries again.
void RowData::sync_shape()
{
    if (!shape_)
        return;
    ISpatialReferencePtr reference = shape_->SpatialReference();
    if (geometry::implementation_of(shape_, L"shape").version() == stored_version_ &&
        reference.get() == stored_reference_.get())
        return;
    write_shape(shape_, reference);
    remember_stored_shape(std::move(reference));
}

void RowData::store()
{
    if (is_buffer_)
        raise(E_FAIL, L"A row buffer is written through an insert cursor, not stored.");
    sync_shape();
    // A row made by CreateRow is added by its first Store.
    if (feature_->GetFID() == OGRNullFID) {
        // Keeping the new id makes the next store() an update rather than a second insert.
        feature_->SetFID(core_.insert(*feature_));
        changed_fields_.clear();
        shape_changed_ = false;
    } else {
        write_back();
    }
}

void RowData::write_back()
{
    // Needed when this is called without store(); after store() it finds the marks equal and does
    // nothing.
    sync_shape();
    if (shape_changed_)
        core_.update(*feature_);
    else
        core_.update_attributes(*feature_, changed_fields_);
    // Cleared only once the update has returned, so after one that raises the changes are still
    // listed for another try.
    changed_fields_.clear();
    shape_changed_ = false;
}

void RowData::remove()
{
    if (is_buffer_)
        raise(E_FAIL, L"A row buffer has no stored row to delete.");
    core_.remove(feature_->GetFID());
}

}  // namespace gdb
