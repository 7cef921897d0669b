#pragma once
// What a table holds, read back for comparison in the operation tests.
#include <string>
#include <vector>

#include "platform/com/variant.h"
#include "platform/geodatabase/table.h"

namespace velkor::test {

// Every row's value of the field, in the order a plain search gives.
std::vector<VARIANT> column_values(ITable* table, const std::wstring& field);
// Every row's shape as WKT ("NULL" for none).
std::vector<std::string> shape_texts(ITable* table);

}  // namespace velkor::test
