#pragma once
// A read-only cursor over rows already in memory, handed out in list order;
// also an IFeatureCursor when the rows are features.
#include <vector>

#include "platform/geodatabase/cursor.h"

namespace gdb {

ICursorPtr new_row_list_cursor(std::vector<IRowPtr> rows, IFieldsPtr fields, bool features);

}  // namespace gdb
