#include "operations/table/copy_row_operator.h"

#include "platform/geodatabase/row.h"
#include "platform/geometry/igeometry.h"

copy_row_operator::copy_row_operator(DecomposeConverter& converter, const std::int32_t* group_index,
                                     const std::int32_t* index_field)
    : DecomposeConverterOper(converter), converter_(converter), group_index_(group_index), index_field_(index_field)
{
}

copy_row_operator::~copy_row_operator() = default;

void copy_row_operator::begin(IRow* row)
{
    IFeaturePtr feature = row;
    shape_ = feature ? feature->ShapeCopy() : nullptr;
    pending_ = true;
}

bool copy_row_operator::next(IRow* row)
{
    if (!pending_)
        return false;
    // Rows are moved, not reshaped: an invalid shape is written as it was read.
    if (shape_)
        store_as_read(shape_);
    else if (IFeatureBufferPtr feature_buffer = row_buffer)
        // The buffer still holds the shape of the row written before.
        feature_buffer->putref_Shape(nullptr);
    copy_attributes(converter_.field_map, row);
    if (group_index_ && index_field_)
        row_buffer->put_Value(*index_field_, VARIANT::make_int(*group_index_));
    shape_ = nullptr;
    pending_ = false;
    return true;
}
