#pragma once
// Searches that read only some fields. The layer skips the columns a
// filter's SubFields leaves out while that search reads it; the rows it
// gives carry a mark (partial_rows.h).
#include <string>
#include <vector>

#include "platform/geodatabase/partial_rows.h"
#include "platform/geodatabase/query_filter.h"

namespace gdb {

class TableCore;
struct ReadFilter;

// The OGR columns a search need not read ("OGR_GEOMETRY" for the shape):
// those neither named in SubFields nor used by the where clause, and the
// shape unless named or needed by the spatial test. Empty means all are
// read, as for "*", an empty list or a name the table lacks.
std::vector<std::string> unread_columns(IQueryFilter* filter, const TableCore& table, const ReadFilter& spec);

bool shape_among(const std::vector<std::string>& columns);

}  // namespace gdb
