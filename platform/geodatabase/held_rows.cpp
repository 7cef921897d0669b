#include "platform/geodatabase/held_rows.h"

#include <cstring>

#include <ogr_feature.h>

#include "platform/geodatabase/row_data.h"

namespace gdb {

HeldRows::HeldRows(bool can_read_again, std::size_t budget_bytes)
    : can_read_again_(can_read_again), budget_(budget_bytes)
{
}

bool HeldRows::add(IRowPtr row)
{
    if (!holding_)
        return false;
    if (can_read_again_) {
        // A recycling cursor gives the same object again with new values.
        if (!rows_.empty() && rows_.back().get() == row.get()) {
            let_go();
            return false;
        }
        bytes_ += row_footprint(row);
        if (bytes_ > budget_) {
            let_go();
            return false;
        }
    }
    rows_.push_back(std::move(row));
    return true;
}

void HeldRows::let_go()
{
    holding_ = false;
    rows_ = {};
}

std::size_t row_footprint(IRow* row)
{
    // The row object, its feature and a value slot per field.
    constexpr std::size_t per_row = 320;
    constexpr std::size_t per_field = 16;
    const RowData* data = row_data_of(row);
    if (!data)
        return per_row;
    const OGRFeature& feature = data->feature();
    const int field_count = feature.GetFieldCount();
    std::size_t bytes = per_row + per_field * static_cast<std::size_t>(field_count);
    for (int i = 0; i < field_count; ++i) {
        if (!feature.IsFieldSetAndNotNull(i))
            continue;
        const OGRFieldType type = feature.GetFieldDefnRef(i)->GetType();
        if (type == OFTString)
            bytes += std::strlen(feature.GetRawFieldRef(i)->String) + 1;
        else if (type == OFTBinary)
            bytes += static_cast<std::size_t>(feature.GetRawFieldRef(i)->Binary.nCount);
    }
    if (const OGRGeometry* shape = feature.GetGeometryRef())
        bytes += shape->WkbSize();
    return bytes;
}

}  // namespace gdb
