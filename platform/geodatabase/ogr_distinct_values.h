#pragma once
// The distinct values of one field, in one pass over the layer that reads
// that column alone: no shape, no other field, no row objects. Each stored
// value is turned into a platform value once, the way a row gives it.
#include <cstddef>
#include <optional>
#include <vector>

#include "platform/com/variant.h"

namespace gdb {

class TableCore;

// None when the field is not a stored attribute of a type this keys
// exactly, when a row cannot be read, or when there are more than `most`
// stored values: the caller then reads through a cursor, which also
// reports the errors. The layer is left as a new search finds it.
std::optional<std::vector<VARIANT>> read_distinct_values_in_one_pass(TableCore& table, long field, std::size_t most);

}  // namespace gdb
