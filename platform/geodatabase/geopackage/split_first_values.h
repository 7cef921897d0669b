#pragma once
// The distinct values of one GeoPackage column with the table read in two
// halves at the same time: the second half on a read-only connection of its
// own in a second thread.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "platform/com/variant.h"

namespace gdb {

class KeyReader;

// Below what a scan reads this much (see scan_reads_at_least), starting a
// second connection and thread (a few milliseconds before it reads, on an
// idle core) costs more than half a scan saves.
constexpr std::uint64_t least_bytes_to_split = std::uint64_t{32} << 20;

// What read_first_values gives, in the same order: the first half's values
// in order, then those of the second half not seen before. Reads in one
// pass where two halves cannot be sound or would not pay: a transaction is
// open on `db` (it may hold rows no other connection sees), the database is
// not a plain file through SQLite's own file access or is in WAL mode, a
// scan reads less than `least_bytes`, or a second connection cannot read.
std::optional<std::vector<VARIANT>> read_first_values_in_halves(sqlite3* db, const std::string& table,
                                                                const std::string& column, KeyReader& key,
                                                                std::size_t most,
                                                                std::uint64_t least_bytes = least_bytes_to_split);

}  // namespace gdb
