#pragma once
// A read-only cursor over the rows a source hands out; also an
// IFeatureCursor when the rows are features.
#include <functional>

#include "platform/geodatabase/cursor.h"

namespace gdb {

// Hands out the next row, null at the end.
using RowSource = std::function<IRowPtr()>;

ICursorPtr new_row_source_cursor(RowSource rows, IFieldsPtr fields, bool features);

}  // namespace gdb
