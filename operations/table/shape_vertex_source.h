#pragma once
// The vertices of the shapes of a table's rows, read for their hulls: no
// shape is merged, repaired or copied, and each vertex is taken where the
// shape stores it.
#include <functional>

#include "operations/table/stored_point_groups.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/geopackage/stored_points.h"

// A hull_point_source over the rows of the cursors `open` gives (each call
// a new cursor over the same rows), keyed by the value of key_field (-1:
// one group). Rows whose shape is null or empty count into shapes_left_out
// on the first reading. A shape with a coordinate that is not finite is
// refused, naming its feature. The source gives nullopt for a key of a type
// it does not number. check is called now and then and may throw to stop.
hull_point_source shape_vertex_source(std::function<ICursorPtr()> open, long key_field, long& shapes_left_out,
                                      std::function<void()> check);

// The same, read from a GeoPackage's stored blobs (stored_vertices.h): the
// source gives nullopt where those reads do not serve, and the caller then
// reads through shape_vertex_source.
hull_point_source stored_vertex_source(ITablePtr table, gdb::StoredPointsSearch search, long& shapes_left_out,
                                       std::function<void()> check);
