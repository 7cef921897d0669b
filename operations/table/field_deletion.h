#pragma once
// Deleting several fields of a table as one change: every name is checked
// first, and the deletions run in one edit operation where the workspace
// has them, so that a failure leaves the table as it was.
#include <string>
#include <vector>

#include "platform/geodatabase/table.h"

namespace utils {

// The names that cannot be deleted from the table: missing ones, the object
// id, the shape, required and maintained fields. Empty when all can.
std::vector<std::wstring> undeletable_fields(ITable* table, const std::vector<std::wstring>& names);

// Deletes the fields. Raises velkor::exception naming the first name that
// cannot be deleted before anything changes, and when the table's
// workspace is being edited; a failing deletion raises its _com_error and
// the edit operation takes back the deletions before it (shapefiles and
// dBASE tables, which have none, keep them).
void delete_fields(ITable* table, const std::vector<std::wstring>& names);

}  // namespace utils
