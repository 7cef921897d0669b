#pragma once
// What a query or spatial filter asks of a table, in OGR's terms.
#include <memory>
#include <string>

#include "platform/geodatabase/class_reference.h"
#include "platform/geodatabase/query_filter.h"
#include "platform/geodatabase/spatial_test.h"

namespace gdb {

struct ReadFilter {
    std::string where;  // checked OGR SQL, or empty
    // The exact spatial test, shared by the copies of the filter description.
    std::shared_ptr<const SpatialTest> spatial;

    bool has_spatial() const { return spatial != nullptr; }
};

// Reads a filter for a table of the spatial reference `table` (null gives
// an empty one). The where clause is checked on its own (see
// where_clause.h); a filter shape in another known spatial reference is
// projected into the table's.
ReadFilter make_read_filter(IQueryFilter* filter, ClassReference& table);

}  // namespace gdb
