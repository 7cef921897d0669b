#pragma once
// Stored points in the groups a sort of their rows by key gives: keys in
// the table sort's order, each group with the points its hull is built from.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "operations/table/bounded_hull_points.h"
#include "platform/geodatabase/geopackage/stored_points.h"

struct stored_point_group {
    // The group's key as its first row gives it.
    std::uint32_t key = 0;
    std::uint32_t rows = 0;
    // Once read, ordered as order_hull_points orders them: every point of its
    // rows, or (for a convex hull) the ones its hull can still need.
    velkor::bounded_hull_points points;
};

struct stored_point_groups {
    // A deque: no copy of all entries while they grow.
    std::deque<stored_point_group> groups;
    std::vector<VARIANT> keys;
    ISpatialReferencePtr spatial_reference;
    long rows = 0;
    // Rows whose shape was null or empty.
    long shapes_left_out = 0;
};

// Reads every row of a search once, in the same order each time it is
// called: row(key) for each row, then point(x, y) for each of its points.
// Returns the distinct keys in the order first read (row's keys index into
// them), or nullopt when the rows cannot be read so.
using hull_point_source =
    std::function<std::optional<std::vector<VARIANT>>(const std::function<void(std::uint32_t)>& row,
                                                      const std::function<void(double, double)>& point)>;

// The rows of the source grouped as read_stored_point_groups groups them;
// the source is read a second time when a group's kept points may not give
// the hull of all of them.
std::optional<stored_point_groups>
group_hull_points(const hull_point_source& source, const std::function<bool(const VARIANT&, const VARIANT&)>& same_key,
                  std::size_t hull_point_bound, const std::function<void()>& check);

// The rows of the search read as gdb::read_stored_points reads them, but
// kept only as each group's points: with a hull_point_bound, a group lets
// go of the points inside its convex hull so far whenever it holds that
// many (bounded_hull_points); 0 keeps every point. Keys next to each other
// in sort order are one group while same_key holds between the group's
// first key and the next. Nullopt when the input cannot be read so. check
// is called now and then and may throw to stop.
std::optional<stored_point_groups>
read_stored_point_groups(ITable* table, const gdb::StoredPointsSearch& search,
                         const std::function<bool(const VARIANT&, const VARIANT&)>& same_key,
                         std::size_t hull_point_bound, const std::function<void()>& check);
