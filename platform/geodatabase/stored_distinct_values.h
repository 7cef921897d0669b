#pragma once
// The distinct values of one field of a class, read without a pass of row
// objects: from a GeoPackage by SQLite (through an index on the column when
// there is one), from other formats in one pass over that column alone.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/com/variant.h"
#include "platform/geodatabase/geopackage/split_first_values.h"
#include "platform/geodatabase/table.h"

namespace gdb {

// The values as a row of the table gives them, in no set order. Nullopt
// when the field is not a stored column of a type read here, a value is
// not one this reads exactly as the driver would, a row cannot be read, or
// there are more than `most` of them: the caller then reads through a
// cursor, which also reports the errors. A GeoPackage table whose scan
// reads at least `least_bytes_to_read_in_halves` (see scan_reads_at_least)
// is read in two halves at once.
std::optional<std::vector<VARIANT>>
read_stored_distinct_values(ITable* table, long field, std::size_t most,
                            std::uint64_t least_bytes_to_read_in_halves = least_bytes_to_split);

}  // namespace gdb
