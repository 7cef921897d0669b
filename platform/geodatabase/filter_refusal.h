#pragma once
// Why a class's layer refused the filter of a search.
#include <string>

namespace gdb {

class TableCore;

// Raises the cause: a class that cannot be read at all (its files are
// damaged, or a failed write left it unreadable), or else the clause.
[[noreturn]] void raise_filter_refused(const TableCore& table, const std::string& where);

}  // namespace gdb
