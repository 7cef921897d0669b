#pragma once
// What a pass over one column of a SQLite table costs, judged without the
// pass: from the rowid span and the sizes of a few rows spread over it.
#include <cstdint>
#include <string>

#include <sqlite3.h>

#include "platform/geodatabase/geopackage/stored_first_values.h"

namespace gdb {

// What a row costs a scan beyond its bytes (finding its cell, decoding its
// header, handing its value over), in the time reading that many bytes
// takes: about 50 ns a row against 1 ms a mapped MB.
constexpr std::uint64_t row_cost_in_bytes = 50;

// Whether a scan of `column` of `table` over the rowid span `rows` (both
// ends given) reads at least `least_bytes`, counting for each row
// row_cost_in_bytes and the bytes read to reach the value: the whole row
// where it fits its page, else its columns up to `column`, which lie on
// the row's chain of overflow pages. Row sizes are the mean of a sample;
// the span stands for the rows, whose bytes together are at most the
// file's. False when the table cannot be read.
bool scan_reads_at_least(sqlite3* db, const std::string& table, const std::string& column, const RowidRange& rows,
                         std::uint64_t least_bytes);

}  // namespace gdb
