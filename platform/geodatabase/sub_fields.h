#pragma once
// Searches that read only some fields. The layer skips the columns a
// filter's SubFields leaves out while that search reads it; the rows it
// gives carry a mark, so that storing one writes back what it did not read
// as stored instead of as NULL.
#include <string>
#include <vector>

#include "platform/geodatabase/query_filter.h"

class OGRFeature;

namespace gdb {

class TableCore;
struct ReadFilter;

// The OGR columns a search need not read ("OGR_GEOMETRY" for the shape):
// those neither named in SubFields nor used by the where clause, and the
// shape unless named or needed by the spatial test. Empty means all are
// read, as for "*", an empty list or a name the table lacks.
std::vector<std::string> unread_columns(IQueryFilter* filter, const TableCore& table, const ReadFilter& spec);

bool shape_among(const std::vector<std::string>& columns);

void mark_partial(OGRFeature& feature, bool shape_unread);
bool is_partial(const OGRFeature& feature);
// Takes from the stored row what the partial feature did not read, then
// drops the mark. A feature whose shape was not read keeps the stored one
// unless given another.
void complete_partial(OGRFeature& feature, const OGRFeature& stored);

}  // namespace gdb
