// A row of a feature class, with its shape.
#include "platform/geodatabase/geometry_types.h"
#include "platform/geodatabase/row_mixin.h"

namespace gdb {
namespace {

// Joins the row behaviour of RowMixin with the shape calls, which all go to the one RowData. The
// same class serves as row and as buffer; RowData is told which.
class Feature final : public com::Object<RowMixin<Feature>, IFeature, IFeatureBuffer> {
public:
    explicit Feature(RowData data) : data_(std::move(data)) {}
    RowData& own_data() { return data_; }

    IGeometryPtr Shape() const override { return data_.shape(); }
    IGeometryPtr ShapeCopy() const override { return data_.shape_copy(); }
    void putref_Shape(IGeometry* shape) override { data_.put_shape(shape); }
    IEnvelopePtr Extent() const override { return data_.extent(); }

private:
    RowData data_;
};

}  // namespace

// The row takes over the table pointer and the OGRFeature, but holds the core as passed, by
// reference.
IRowPtr new_feature(ITablePtr table, TableCore& core, std::unique_ptr<OGRFeature> feature, bool is_buffer)
{
    return com::make<Feature>(RowData(std::move(table), core, std::move(feature), is_buffer));
}

}  // namespace gdb
