#pragma once
// Whether the rows of a table are still those a window read from it.
#include "platform/geodatabase/row.h"

namespace gdb {

// The table reads its files anew when another program changed them (as a
// search would), then says how many times it did so since it was opened;
// 0 for a table that is not one of ours.
unsigned long table_files_read(ITable* table);

}  // namespace gdb
