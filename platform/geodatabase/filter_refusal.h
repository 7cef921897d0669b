#pragma once
// Why a class's layer refused the filter of a search.
#include <string>

namespace gdb {

class TableCore;

// Raises the cause: a class that cannot be read at all (its files are
// damaged, or a failed write left it unreadable), or else the clause.
[[noreturn]] void raise_filter_refused(const TableCore& table, const std::string& where);

// Refuses a GeoPackage clause naming, in double quotes, a field the class
// does not have: SQLite would read that name as a string and match nothing
// in silence, where the other stores refuse the name.
void refuse_unknown_quoted_fields(const TableCore& table, const std::string& where);

}  // namespace gdb
