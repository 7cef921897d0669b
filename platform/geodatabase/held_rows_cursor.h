#pragma once
// A read-only cursor over held rows in a given order of their positions.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/held_rows.h"

namespace gdb {

ICursorPtr new_held_rows_cursor(std::shared_ptr<const HeldRows> rows,
                                std::shared_ptr<const std::vector<std::uint32_t>> positions, IFieldsPtr fields,
                                bool features);

}  // namespace gdb
