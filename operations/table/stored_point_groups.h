#pragma once
// Stored points in the groups a sort of their rows by key gives: keys in
// the table sort's order, rows of one group in the order they were read.
#include <cstdint>
#include <functional>
#include <vector>

#include "operations/hull/ch_point.h"
#include "platform/geodatabase/stored_points.h"

struct stored_point_group {
    // The group's key as its first row gives it.
    std::uint32_t key = 0;
    std::uint32_t rows = 0;
    // The points of its rows that have one, in row order.
    std::vector<velkor::CHPoint> points;
};

// Keys next to each other in that order are one group while same_key holds
// between the group's first key and the next. check is called now and then
// and may throw to stop.
std::vector<stored_point_group> group_stored_points(const gdb::StoredPoints& stored,
                                                    const std::function<bool(const VARIANT&, const VARIANT&)>& same_key,
                                                    const std::function<void()>& check);
