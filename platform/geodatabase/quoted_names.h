#pragma once
// The double-quoted names of an SQL where clause. SQLite reads a quoted name
// that is no column as a string, so a misspelt field would match nothing in
// silence; these are the names to check against the table's fields.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gdb {

// Each double-quoted name, unquoted ("" inside stands for one quote), outside
// of single-quoted strings. Nothing is returned for a clause holding a
// subquery, whose names may belong to other tables; nullopt for a clause
// whose quotes do not close.
std::optional<std::vector<std::string>> double_quoted_names(std::string_view where);

}  // namespace gdb
