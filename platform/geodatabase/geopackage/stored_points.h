#pragma once
// The points of a search, read straight from the stored blobs of a
// GeoPackage point class into coordinate arrays: no feature and no row
// object is made. The search honours what a cursor honours: the selection,
// the where clause (with the definition query the caller added) and the
// spatial filter.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/com/variant.h"
#include "platform/geodatabase/query_filter.h"
#include "platform/geodatabase/selection_set.h"
#include "platform/geodatabase/table.h"

namespace gdb {

struct StoredPointsSearch {
    // Where clause and spatial filter as a table search takes them; may be null.
    IQueryFilterPtr filter;
    // Only these rows, as the set's own search gives them, when set.
    ISelectionSetPtr selection;
    // The field whose values key the rows; -1 for none.
    long key_field = -1;
};

struct StoredPoints {
    struct Row {
        double x = 0, y = 0;
        std::uint32_t key = 0;  // into keys
        bool has_point = false;  // false for a null or empty shape
    };
    // In the order a cursor of the same search reads them.
    std::vector<Row> rows;
    // The distinct key values as a row of the table gives them, in the order
    // they were first read; a single NULL without a key field.
    std::vector<VARIANT> keys;
    ISpatialReferencePtr spatial_reference;
};

// Nullopt when the table is not a GeoPackage class of two-dimensional
// points, the key is not a stored integer, real or text column, or any row
// holds a value or shape this does not read exactly as the driver would:
// the caller then reads through a cursor, which also reports the errors.
// check is called now and then and may throw to stop the reading.
std::optional<StoredPoints> read_stored_points(ITable* table, const StoredPointsSearch& search,
                                               const std::function<void()>& check);

// As read_stored_points, but each row goes to visit as it is read and none
// is kept: the result's rows stay empty. A nullopt may come after some rows
// were visited.
std::optional<StoredPoints> visit_stored_points(ITable* table, const StoredPointsSearch& search,
                                                const std::function<void()>& check,
                                                const std::function<void(const StoredPoints::Row&)>& visit);

}  // namespace gdb
