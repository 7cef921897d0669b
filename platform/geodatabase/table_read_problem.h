#pragma once
// Whether a table can be read at all, for checks that look at its columns:
// a damaged one shows none, and a missing column is then not the cause.
#include <string>

#include "platform/com/unknown.h"

namespace gdb {

// Why the rows of `table` cannot be read, as a search would say it; "" when
// they can, or for a table of another kind.
std::wstring table_read_problem(IUnknown* table);

}  // namespace gdb
