#pragma once
// The vertices of the lines, areas or multipoints of a search, read straight
// from the stored blobs of a GeoPackage class: no feature, row or shape
// object is made. The search honours the selection and the where clause (with
// the definition query the caller added) as a cursor does.
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/geodatabase/geopackage/stored_points.h"

namespace gdb {

// Calls row(key, has_vertices) for every row, then point(x, y) for each of
// its stored vertices (a ring's closing vertex included). The result holds
// the distinct keys, as read_stored_points gives them, and no rows.
// Nullopt, possibly after some rows were visited, for a table that is not a
// GeoPackage class of two-dimensional lines, areas or multipoints, a search
// with a spatial filter, a key that is not a stored integer, real or text
// column, or a row whose value or shape this does not read exactly as the
// driver would (coordinates that are not finite included): the caller then
// reads through a cursor. check is called now and then and may throw to stop.
std::optional<StoredPoints> visit_stored_vertices(ITable* table, const StoredPointsSearch& search,
                                                  const std::function<void()>& check,
                                                  const std::function<void(std::uint32_t, bool)>& row,
                                                  const std::function<void(double, double)>& point);

}  // namespace gdb
