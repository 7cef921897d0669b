/*
 * Moves polygon rings directly between callers and the row data behind a row or buffer, turning
 * rows without such data and COM errors raised while storing into a plain false.
 */
#include "platform/geodatabase/polygon_rings_store.h"

#include "platform/com/com_error.h"
#include "platform/geodatabase/row.h"
#include "platform/geodatabase/row_data.h"

namespace gdb {

bool put_polygon_rings(IRowBuffer* buffer, const geometry::RingList& rings)
{
    RowData* data = row_data_of(buffer);
    if (!data || !data->is_buffer())
        return false;
    try {
        return data->put_polygon_rings(rings);
    } catch (const _com_error&) {
        return false;
    }
}

bool stored_polygon_rings(IRow* row, std::vector<geometry::PathData>& rings)
{
    const RowData* data = row_data_of(row);
    // The null test comes first, so a row without row data leaves the rings untouched.
    return data && data->stored_polygon_rings(rings);
}

}  // namespace gdb
