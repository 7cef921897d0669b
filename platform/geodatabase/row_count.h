#pragma once
// How many rows of a table pass a filter: the driver's count where it is
// exact, else the rows read one by one.
#include "platform/geodatabase/read_filter.h"

namespace gdb {

class TableCore;

long count_rows(TableCore& table, const ReadFilter& spec);

}  // namespace gdb
