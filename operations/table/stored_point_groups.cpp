#include "operations/table/stored_point_groups.h"

#include "platform/geodatabase/sort_order.h"

namespace {

// The group of each distinct key: the keys sorted as the table sort sorts
// rows (stable, so equal keys keep the order they were first read in), and
// the keys that follow a group's first key and are the same as it joined to
// that group.
std::vector<std::uint32_t> groups_of_keys(const std::vector<VARIANT>& keys,
                                          const std::function<bool(const VARIANT&, const VARIANT&)>& same_key,
                                          std::uint32_t& group_count, const std::function<void()>& check)
{
    std::vector<gdb::SortRecord> records(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        records[i] = {static_cast<long long>(i), i, {keys[i]}};
    gdb::sort_records(records, {gdb::SortKey{}}, check);
    std::vector<std::uint32_t> group(keys.size());
    group_count = 0;
    std::size_t first = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (i == 0 || !same_key(records[i].values[0], records[first].values[0])) {
            ++group_count;
            first = i;
        }
        group[records[i].position] = group_count - 1;
    }
    return group;
}

}  // namespace

std::vector<stored_point_group> group_stored_points(const gdb::StoredPoints& stored,
                                                    const std::function<bool(const VARIANT&, const VARIANT&)>& same_key,
                                                    const std::function<void()>& check)
{
    std::uint32_t count = 0;
    const std::vector<std::uint32_t> group_of_key = groups_of_keys(stored.keys, same_key, count, check);
    std::vector<stored_point_group> groups(count);
    for (const gdb::StoredPoints::Row& row : stored.rows) {
        stored_point_group& group = groups[group_of_key[row.key]];
        if (group.rows++ == 0)
            group.key = row.key;
        if (row.has_point)
            group.points.push_back({row.x, row.y});
    }
    // Without a key field there is one key even when no row was read.
    std::erase_if(groups, [](const stored_point_group& group) { return group.rows == 0; });
    return groups;
}
