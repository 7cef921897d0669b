#pragma once
// The distinct values of one field of a GeoPackage class, read with one
// SELECT DISTINCT instead of a pass over every row.
#include <cstddef>
#include <optional>
#include <vector>

#include "platform/com/variant.h"
#include "platform/geodatabase/table.h"

namespace gdb {

// The values as a row of the table gives them, in no set order. Nullopt
// when the table is not a GeoPackage class, the field is not a stored
// integer, real or text column, a value is not one this reads exactly as
// the driver would, or there are more than `most` of them: the caller
// then reads through a cursor, which also reports the errors.
std::optional<std::vector<VARIANT>> read_stored_distinct_values(ITable* table, long field, std::size_t most);

}  // namespace gdb
