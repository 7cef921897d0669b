// A row of a table without shape.
#include "platform/geodatabase/row_mixin.h"

namespace gdb {
namespace {

// Keeps its RowData by value, so the data lives as long as the row; own_data hands out a reference
// to it, not a copy.
class Row final : public com::Object<RowMixin<Row>> {
public:
    explicit Row(RowData data) : data_(std::move(data)) {}
    RowData& own_data() { return data_; }

private:
    RowData data_;
};

}  // namespace

IRowPtr new_feature(ITablePtr table, TableCore& core, std::unique_ptr<OGRFeature> feature, bool is_buffer);

// A null row gives null, so callers can test the result alone.
RowData* row_data_of(IRowBuffer* row) noexcept
{
    return row ? row->row_data() : nullptr;
}

IRowPtr new_row(ITablePtr table, TableCore& core, std::unique_ptr<OGRFeature> feature, bool is_buffer)
{
    // Either way the ownership of the feature passes to the new row.
    if (core.is_spatial())
        return new_feature(std::move(table), core, std::move(feature), is_buffer);
    return com::make<Row>(RowData(std::move(table), core, std::move(feature), is_buffer));
}

}  // namespace gdb
