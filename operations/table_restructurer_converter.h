#pragma once
// The operator of TableRestructurer: one output row per input row, field by
// field as the rules say, the shape copied, transformed, projected and
// stored.
#include <string>
#include <vector>

#include "operations/expression/row_buffer_expression_row.h"
#include "operations/table_restructurer.h"
#include "platform/geometry/shape_projector.h"

class TableRestructurer::converter : public SelectConverterBase::Operator {
public:
    explicit converter(TableRestructurer& restructurer);

    // A value that cannot be read, evaluated, cased or written is replaced
    // by the rule's on-error value and counted; the row is written anyway.
    void process(IRow* row) override;
    // "Converting %1 rows".
    std::wstring progress_text(long row_count) const override;

protected:
    // The shape written for the input shape; null drops the input row.
    virtual IGeometryPtr transform_shape(const IGeometryPtr& shape);

    std::vector<FieldRule>& rules;
    // Position of the output's first geometry field; the field count when
    // there is none.
    unsigned shape_index;
    ISpatialReferencePtr output_spatial_reference;
    IRowPtr current_row;

private:
    // Into output_spatial_reference, with one transformation for the run.
    geometry::ShapeProjector projector_;

    void write_rule(std::size_t index, const FieldRule& rule);

    std::vector<long>& on_error_counts_;
    const bool refuse_non_finite_shapes_;
    const bool count_rows_without_shape_;
    bool row_without_shape_ = false;
    NullShapeCounter& null_shapes_;
    velkor::RowBufferExpressionRow expression_row_;
};
