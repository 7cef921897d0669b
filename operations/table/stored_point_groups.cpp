#include "operations/table/stored_point_groups.h"

#include "platform/geodatabase/sort_order.h"
#include "platform/geometry/spatial_reference.h"

namespace {

// The group of each distinct key: the keys sorted as the table sort sorts
// rows (stable, so equal keys keep the order they were first read in), and
// the keys that follow a group's first key and are the same as it joined to
// that group.
// The keys are lent to the sort and come back in place.
std::vector<std::uint32_t> groups_of_keys(std::vector<VARIANT>& keys,
                                          const std::function<bool(const VARIANT&, const VARIANT&)>& same_key,
                                          std::uint32_t& group_count, const std::function<void()>& check)
{
    std::vector<gdb::SortRecord> records(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        records[i] = {static_cast<long long>(i), i, {std::move(keys[i])}};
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
    for (gdb::SortRecord& record : records)
        keys[record.position] = std::move(record.values[0]);
    return group;
}

}  // namespace

std::optional<stored_point_groups>
group_hull_points(const hull_point_source& source, const std::function<bool(const VARIANT&, const VARIANT&)>& same_key,
                  std::size_t hull_point_bound, const std::function<void()>& check)
{
    // One entry per key, numbered in the order keys are first read; the
    // entries become the groups in place.
    std::deque<stored_point_group> groups;
    long rows = 0;
    stored_point_group* current = nullptr;
    std::optional<std::vector<VARIANT>> keys = source(
        [&](std::uint32_t key) {
            // Keys are numbered from 0 as they are first read.
            while (key >= groups.size()) {
                const auto next = static_cast<std::uint32_t>(groups.size());
                groups.emplace_back().key = next;
            }
            current = &groups[key];
            ++current->rows;
            ++rows;
        },
        [&](double x, double y) { current->points.add({x, y}, hull_point_bound); });
    if (!keys)
        return std::nullopt;

    std::uint32_t count = 0;
    const std::vector<std::uint32_t> group_of_key = groups_of_keys(*keys, same_key, count, check);
    // A group's first row has the first read of its keys: the other keys'
    // rows and points join that one's entry.
    {
        std::vector<std::uint32_t> first_key(count, UINT32_MAX);
        for (stored_point_group& key : groups) {
            if (key.rows == 0)
                continue;
            std::uint32_t& first = first_key[group_of_key[key.key]];
            if (first == UINT32_MAX) {
                first = key.key;
                continue;
            }
            groups[first].rows += key.rows;
            groups[first].points.merge(std::move(key.points));
            key.rows = 0;
        }
    }
    std::erase_if(groups, [](const stored_point_group& group) { return group.rows == 0; });
    std::sort(groups.begin(), groups.end(), [&](const stored_point_group& a, const stored_point_group& b) {
        return group_of_key[a.key] < group_of_key[b.key];
    });

    // Groups whose kept points may not give the hull of all get all of
    // their points from a second reading.
    std::vector<bool> read_again(groups.size(), false);
    bool any_again = false;
    for (std::size_t index = 0; index < groups.size(); ++index)
        if (!groups[index].points.order()) {
            groups[index].points = {};
            read_again[index] = any_again = true;
        }
    if (any_again) {
        std::vector<std::uint32_t> index_of_group(count, UINT32_MAX);
        for (std::size_t index = 0; index < groups.size(); ++index)
            index_of_group[group_of_key[groups[index].key]] = static_cast<std::uint32_t>(index);
        stored_point_group* target = nullptr;
        const std::optional<std::vector<VARIANT>> again = source(
            [&](std::uint32_t key) {
                target = nullptr;
                if (key >= group_of_key.size())
                    return;
                const std::uint32_t index = index_of_group[group_of_key[key]];
                if (index != UINT32_MAX && read_again[index])
                    target = &groups[index];
            },
            [&](double x, double y) {
                if (target)
                    target->points.add({x, y}, 0);
            });
        // The same search reads the same rows; anything else goes through
        // the cursor.
        if (!again || *again != *keys)
            return std::nullopt;
        // Nothing is let go now: the points give the hull of all.
        for (std::size_t index = 0; index < groups.size(); ++index)
            if (read_again[index])
                groups[index].points.order();
    }

    stored_point_groups result;
    result.groups = std::move(groups);
    result.keys = std::move(*keys);
    result.rows = rows;
    return result;
}

std::optional<stored_point_groups>
read_stored_point_groups(ITable* table, const gdb::StoredPointsSearch& search,
                         const std::function<bool(const VARIANT&, const VARIANT&)>& same_key,
                         std::size_t hull_point_bound, const std::function<void()>& check)
{
    ISpatialReferencePtr spatial_reference;
    const hull_point_source source = [&](const std::function<void(std::uint32_t)>& row,
                                         const std::function<void(double, double)>& point)
        -> std::optional<std::vector<VARIANT>> {
        std::optional<gdb::StoredPoints> stored =
            gdb::visit_stored_points(table, search, check, [&](const gdb::StoredPoints::Row& read) {
                row(read.key);
                if (read.has_point)
                    point(read.x, read.y);
            });
        if (!stored)
            return std::nullopt;
        spatial_reference = stored->spatial_reference;
        return std::move(stored->keys);
    };
    std::optional<stored_point_groups> groups = group_hull_points(source, same_key, hull_point_bound, check);
    if (groups)
        groups->spatial_reference = spatial_reference;
    return groups;
}
