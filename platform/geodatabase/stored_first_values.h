#pragma once
// The distinct values of one GeoPackage column in one pass over the table,
// deduplicated as each row goes by rather than through SQLite's DISTINCT,
// which inserts every row into a temporary b-tree.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "platform/com/variant.h"

namespace gdb {

class KeyReader;

// Whether an index leading with the column gives SQLite's DISTINCT its
// values in order, each compared with the one before only, which costs less
// than a pass over the table's rows. Only for a column and index comparing
// text byte by byte: another collation would merge values the rows give
// apart, such as "a" and "A".
bool index_gives_distinct_values(sqlite3* db, const std::string& table, const std::string& column);

// The values in the order the rows first give them, as `key` turns them.
// Nullopt when a value is not one `key` reads, when there are more than
// `most` (the scan stops there), or when the table cannot be read.
std::optional<std::vector<VARIANT>> read_first_values(sqlite3* db, const std::string& table, const std::string& column,
                                                      KeyReader& key, std::size_t most);

}  // namespace gdb
