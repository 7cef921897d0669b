#pragma once
// What a row, feature or buffer holds: its table and an OGR feature with
// the values, plus the shape object handed out (the stored object, written
// back on Store).
#include <memory>

#include <ogr_feature.h>

#include "platform/geodatabase/geometry_types.h"
#include "platform/geodatabase/row.h"
#include "platform/geodatabase/table_core.h"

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
    // Raises FDO_E_SHAPE_REFUSED for a shape of another type and
    // FDO_E_Z_VALUES_MISSING when a Z-aware class gets a shape without Z.
    void put_shape(IGeometry* shape);
    IEnvelopePtr extent() const;

    // Brings the shape object's current state into the feature.
    void sync_shape();
    long long oid() const { return feature_->GetFID(); }
    void store();
    void remove();

private:
    std::unique_ptr<OGRGeometry> checked_shape(IGeometry* shape) const;

    ITablePtr table_;
    TableCore& core_;
    std::unique_ptr<OGRFeature> feature_;
    bool is_buffer_;
    mutable IGeometryPtr shape_;
};

}  // namespace gdb
