#include "platform/geodatabase/rtree_store.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/rtree_packing.h"
#include "platform/geodatabase/sql_name.h"
#include "platform/geodatabase/sqlite_statement.h"
#include "platform/geodatabase/utf8.h"

namespace gdb {
namespace {

// A node: depth (root only) and cell count, then each cell's id and four
// coordinates, all big-endian.
constexpr std::size_t header_bytes = 4;
constexpr std::size_t cell_bytes = 8 + 4 * 4;

void put_u16(unsigned char* at, unsigned value)
{
    at[0] = static_cast<unsigned char>(value >> 8);
    at[1] = static_cast<unsigned char>(value);
}

void put_u32(unsigned char* at, std::uint32_t value)
{
    for (int i = 3; i >= 0; --i, value >>= 8)
        at[i] = static_cast<unsigned char>(value);
}

void put_u64(unsigned char* at, std::uint64_t value)
{
    for (int i = 7; i >= 0; --i, value >>= 8)
        at[i] = static_cast<unsigned char>(value);
}

void put_float(unsigned char* at, float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    put_u32(at, bits);
}

void encode_node(std::vector<unsigned char>& blob, const std::vector<RtreeCell>& cells, unsigned depth,
                 const std::vector<std::int64_t>* child_numbers)
{
    std::fill(blob.begin(), blob.end(), 0);
    put_u16(blob.data(), depth);
    put_u16(blob.data() + 2, static_cast<unsigned>(cells.size()));
    unsigned char* at = blob.data() + header_bytes;
    for (const RtreeCell& c : cells) {
        const std::int64_t id = child_numbers ? (*child_numbers)[static_cast<std::size_t>(c.id)] : c.id;
        put_u64(at, static_cast<std::uint64_t>(id));
        put_float(at + 8, c.min_x);
        put_float(at + 12, c.max_x);
        put_float(at + 16, c.min_y);
        put_float(at + 20, c.max_y);
        at += cell_bytes;
    }
}

}  // namespace

std::size_t rtree_node_size(sqlite3* db, const std::string& rtree)
{
    SqliteStatement root(db, "SELECT length(data) FROM " + quoted_sql_name(rtree + "_node") + " WHERE nodeno = 1");
    if (!root.step() || root.int64_column(0) < static_cast<std::int64_t>(header_bytes + cell_bytes))
        raise(E_FAIL, L"The spatial index '" + from_utf8(rtree) + L"' has no root node.");
    return static_cast<std::size_t>(root.int64_column(0));
}

std::size_t rtree_cells_per_node(std::size_t node_size)
{
    return (node_size - header_bytes) / cell_bytes;
}

void store_rtree(sqlite3* db, const std::string& rtree, const PackedRtree& tree, std::size_t node_size)
{
    const std::string node_table = quoted_sql_name(rtree + "_node");
    const std::string rowid_table = quoted_sql_name(rtree + "_rowid");
    const std::string parent_table = quoted_sql_name(rtree + "_parent");
    for (const std::string& table : {node_table, rowid_table, parent_table})
        run_sqlite(db, "DELETE FROM " + table);

    // The root is node 1; the others are numbered level by level downwards.
    const std::size_t height = tree.levels.size();
    std::vector<std::vector<std::int64_t>> numbers(height);
    std::int64_t next = 2;
    numbers[height - 1] = {1};
    for (std::size_t level = height - 1; level-- > 0;) {
        numbers[level].resize(tree.levels[level].size());
        for (auto& number : numbers[level])
            number = next++;
    }

    SqliteStatement insert_node(db, "INSERT INTO " + node_table + "(nodeno, data) VALUES (?, ?)");
    SqliteStatement insert_parent(db, "INSERT INTO " + parent_table + "(nodeno, parentnode) VALUES (?, ?)");
    std::vector<unsigned char> blob(node_size);
    std::vector<std::pair<std::int64_t, std::int64_t>> leaf_of_row;
    for (std::size_t level = 0; level < height; ++level) {
        const auto& nodes = tree.levels[level];
        const unsigned depth = level + 1 == height ? static_cast<unsigned>(height - 1) : 0;
        const std::vector<std::int64_t>* children = level > 0 ? &numbers[level - 1] : nullptr;
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            const std::int64_t number = numbers[level][i];
            encode_node(blob, nodes[i], depth, children);
            insert_node.bind(1, number);
            insert_node.bind_blob(2, blob.data(), static_cast<int>(blob.size()));
            insert_node.run();
            for (const RtreeCell& cell : nodes[i]) {
                if (children) {
                    insert_parent.bind(1, (*children)[static_cast<std::size_t>(cell.id)]);
                    insert_parent.bind(2, number);
                    insert_parent.run();
                } else {
                    leaf_of_row.emplace_back(cell.id, number);
                }
            }
        }
    }
    // Row ids in order fill their table's B-tree sequentially.
    std::sort(leaf_of_row.begin(), leaf_of_row.end());
    SqliteStatement insert_rowid(db, "INSERT INTO " + rowid_table + "(rowid, nodeno) VALUES (?, ?)");
    for (const auto& [row, leaf] : leaf_of_row) {
        insert_rowid.bind(1, row);
        insert_rowid.bind(2, leaf);
        insert_rowid.run();
    }
}

}  // namespace gdb
