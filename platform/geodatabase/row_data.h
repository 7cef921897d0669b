#pragma once
// What a row, feature or buffer holds: its table and an OGR feature with
// the values, plus the shape object handed out (the stored object, written
// back on Store).
#include <cstdint>
#include <memory>
#include <vector>

#include <ogr_feature.h>

#include "platform/geodatabase/geometry_types.h"
#include "platform/geodatabase/row.h"
#include "platform/geodatabase/table_core.h"
#include "platform/geometry/ring_grouping.h"

namespace gdb {

class RowData {
public:
    RowData(ITablePtr table, TableCore& core, std::unique_ptr<OGRFeature> feature, bool is_buffer);

    TableCore& core() const { return core_; }
    const ITablePtr& table() const { return table_; }
    bool is_buffer() const { return is_buffer_; }
    OGRFeature& feature() const { return *feature_; }
    // A recycling cursor puts the next row's values into the same object.
    void reset(std::unique_ptr<OGRFeature> feature);

    VARIANT value(long index) const;
    void put_value(long index, const VARIANT& value);

    IGeometryPtr shape() const;
    IGeometryPtr shape_copy() const;
    // Raises FDO_E_SHAPE_REFUSED for a shape of another geometry type,
    // FDO_E_Z_VALUES_MISSING when a class with Z values gets a shape that is
    // not Z-aware and FDO_E_Z_VALUES_MISSING_2 when some of its vertices
    // lack Z; the row keeps its shape then. A shape in another known spatial
    // reference is stored projected into the class's; the object itself
    // stays as it is. Z and M values the class does not keep are dropped.
    void put_shape(IGeometry* shape);
    IEnvelopePtr extent() const;
    // Stores the polygon made of these closed straight rings as put_shape
    // stores a polygon of ours holding them without a spatial reference,
    // without making that object. False, changing nothing, for a class that
    // keeps no polygons or keeps Z or M values, or for other rings.
    bool put_polygon_rings(const geometry::RingList& rings);
    // The rings of a stored plain 2-D polygon or multi-polygon (each
    // polygon's exterior ring, then its holes) as a shape copy holds them,
    // when no shape object was handed out; false otherwise.
    bool stored_polygon_rings(std::vector<geometry::PathData>& rings) const;

    // The feature's shape was put from rings whose coordinates were all
    // seen to be finite, and has not been replaced since.
    bool shape_known_finite() const { return shape_known_finite_; }

    // Brings the shape object's current state into the feature, when it
    // changed since it was last put or read.
    void sync_shape();
    long long oid() const { return feature_->GetFID(); }
    void store();
    // Writes a stored row back: only its changed attributes when its shape
    // did not change.
    void write_back();
    void remove();

private:
    // Raises the refusals put_shape names.
    void check_shape(IGeometry* shape) const;
    // The feature's geometry for a checked shape (null for an empty one).
    std::unique_ptr<OGRGeometry> stored_form(IGeometry* shape) const;
    // A converted shape with the class's dimensions, multi-part form, ring
    // orientation and grid applied.
    std::unique_ptr<OGRGeometry> fitted_to_class(std::unique_ptr<OGRGeometry> converted) const;
    // Puts the rings into the feature's own geometry when it has the form
    // they take in the class (one polygon of as many rings); false otherwise.
    bool refill_polygon(const geometry::RingList& rings);
    // reference is the shape's own spatial reference.
    bool write_point(IGeometry* shape, ISpatialReference* reference);
    void write_shape(IGeometry* shape, ISpatialReference* reference);
    void remember_stored_shape(ISpatialReferencePtr reference) const;

    ITablePtr table_;
    TableCore& core_;
    std::unique_ptr<OGRFeature> feature_;
    bool is_buffer_;
    mutable IGeometryPtr shape_;
    // The state of shape_ that the feature's geometry was made from.
    mutable std::uint64_t stored_version_ = 0;
    mutable ISpatialReferencePtr stored_reference_;
    // What changed since the row was read or last written back.
    std::vector<int> changed_fields_;  // OGR indexes
    bool shape_changed_ = false;
    bool shape_known_finite_ = false;
    // Scratch for one ring's coordinates on their way into the feature.
    std::vector<OGRRawPoint> ring_points_;
};

}  // namespace gdb
