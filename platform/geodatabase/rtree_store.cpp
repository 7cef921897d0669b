/*
 * Writes a packed R-tree directly into the node, rowid and parent tables behind an SQLite R-tree
 * index. The node size is read from the existing root, which gives the number of cells a node can
 * hold. Storing then empties the three tables, numbers the nodes, encodes each one into a blob of
 * that size, and records the parent of each node below the root and the leaf of each row. Level 0
 * of the packed tree holds the leaves and its last level the root; cells above the leaves name
 * their children by position in the level below.
 */
#include "platform/geodatabase/rtree_store.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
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

// High byte first: 300 becomes 1, 44. Only the low 16 bits are kept.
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
    // Copying the bytes gives the float's bit pattern without breaking aliasing rules; put_u32
    // then fixes the byte order.
    std::memcpy(&bits, &value, sizeof bits);
    put_u32(at, bits);
}

// The blob must already have the node size and room for all the cells, since nothing here checks
// its length. With null child_numbers the cell ids are row ids and are written as they stand.
void encode_node(std::vector<unsigned char>& blob, std::span<const RtreeCell> cells, unsigned depth,
                 const std::vector<std::int64_t>* child_numbers)
{
    // The blob is reused from node to node, so bytes of an earlier, fuller node must not remain
    // behind the last cell.
    std::fill(blob.begin(), blob.end(), 0);
    put_u16(blob.data(), depth);
    put_u16(blob.data() + 2, static_cast<unsigned>(cells.size()));
    unsigned char* at = blob.data() + header_bytes;
    for (const RtreeCell& c : cells) {
        // Above the leaves a cell's id is an index into the level below and is exchanged for that
        // child's node number.
        const std::int64_t id = child_numbers ? (*child_numbers)[static_cast<std::size_t>(c.id)] : c.id;
        put_u64(at, static_cast<std::uint64_t>(id));
        put_float(at + 8, c.min_x);
        put_float(at + 12, c.max_x);
        put_float(at + 16, c.min_y);
        put_float(at + 20, c.max_y);
        at += cell_bytes;
    }
}

// Pairs of integers inserted many rows a statement: inside a transaction
// each statement pays for its own journal savepoint.
class PairInserter {
public:
    PairInserter(sqlite3* db, const std::string& table, const char* first, const char* second)
        : db_(db), single_sql_("INSERT INTO " + table + "(" + first + ", " + second + ") VALUES (?, ?)"),
          batch_(db, batch_sql(single_sql_))
    {
    }

    void add(std::int64_t first, std::int64_t second)
    {
        pending_.emplace_back(first, second);
        if (pending_.size() == rows_per_statement) {
            // SQLite numbers parameters from 1, so a full batch of 100 pairs binds 1 to 200.
            int parameter = 1;
            for (const auto& [a, b] : pending_) {
                batch_.bind(parameter++, a);
                batch_.bind(parameter++, b);
            }
            batch_.run();
            pending_.clear();
        }
    }

    // Must be called after the last add(), as nothing else writes an incomplete batch: of 250
    // pairs, add() writes 200 in two statements and the other 50 go in here one by one.
    void finish()
    {
        if (pending_.empty())
            return;
        SqliteStatement single(db_, single_sql_);
        for (const auto& [a, b] : pending_) {
            single.bind(1, a);
            single.bind(2, b);
            single.run();
        }
        pending_.clear();
    }

private:
    static constexpr std::size_t rows_per_statement = 100;

    static std::string batch_sql(const std::string& single)
    {
        // The single-row statement already holds one value group, so the loop starts at 1 and
        // appends 99.
        std::string sql = single;
        for (std::size_t i = 1; i < rows_per_statement; ++i)
            sql += ", (?, ?)";
        return sql;
    }

    sqlite3* db_;
    // Must stay declared before batch_, whose initializer reads it.
    std::string single_sql_;
    SqliteStatement batch_;
    std::vector<std::pair<std::int64_t, std::int64_t>> pending_;
};

// Each row with its leaf, in row order: row ids are mostly a dense run (a
// table's own ids), whose leaves are put in place by the row's place in the
// run, four bytes a row, rather than sorted as pairs.
template <class Visit>
void for_each_in_row_order(const RtreeLevel& leaves, const std::vector<std::int64_t>& leaf_numbers, Visit&& visit)
{
    if (leaves.cells.empty())
        return;
    const auto [low, high] = std::minmax_element(leaves.cells.begin(), leaves.cells.end(),
                                                 [](const RtreeCell& a, const RtreeCell& b) { return a.id < b.id; });
    // Unsigned subtraction gives the right distance even where the signed one would overflow, as
    // between a very negative and a very large id.
    const std::uint64_t span = static_cast<std::uint64_t>(high->id) - static_cast<std::uint64_t>(low->id);
    const auto each_leaf = [&](auto&& take) {
        std::size_t begin = 0;
        for (std::size_t node = 0; node < leaves.node_count(); ++node) {
            // node_ends holds exclusive ends into the shared cell array: ends 3 and 5 mean cells 0
            // to 2 and 3 to 4.
            const std::size_t end = leaves.node_ends[node];
            for (std::size_t i = begin; i < end; ++i)
                take(leaves.cells[i].id, leaf_numbers[node]);
            begin = end;
        }
    };
    // Node numbers rise along the level, so the last leaf's number is the largest and decides
    // whether all fit in 32 bits.
    const bool small_numbers = leaf_numbers.back() <= std::numeric_limits<std::uint32_t>::max();
    // With 1000 cells, a span of 2000 or more takes the sorted path; below that the array has at
    // most 2000 entries, 8000 bytes against 16000 for the pairs.
    if (span >= 2 * static_cast<std::uint64_t>(leaves.cells.size()) || !small_numbers) {
        std::vector<std::pair<std::int64_t, std::int64_t>> leaf_of_row;
        leaf_of_row.reserve(leaves.cells.size());
        each_leaf([&](std::int64_t row, std::int64_t leaf) { leaf_of_row.emplace_back(row, leaf); });
        std::sort(leaf_of_row.begin(), leaf_of_row.end());
        for (const auto& [row, leaf] : leaf_of_row)
            visit(row, leaf);
        return;
    }
    const std::int64_t first = low->id;
    std::vector<std::uint32_t> leaf_at(static_cast<std::size_t>(span) + 1, 0);  // node numbers start at 1
    each_leaf([&](std::int64_t row, std::int64_t leaf) {
        leaf_at[static_cast<std::size_t>(row - first)] = static_cast<std::uint32_t>(leaf);
    });
    // Zero marks an id inside the run that no cell has, so gaps are skipped.
    for (std::size_t i = 0; i < leaf_at.size(); ++i)
        if (leaf_at[i] != 0)
            visit(first + static_cast<std::int64_t>(i), static_cast<std::int64_t>(leaf_at[i]));
}

}  // namespace

std::size_t rtree_node_size(sqlite3* db, const std::string& rtree)
{
    SqliteStatement root(db, "SELECT length(data) FROM " + quoted_sql_name(rtree + "_node") + " WHERE nodeno = 1");
    // The root must have room for the header and one cell, 4 + 24 = 28 bytes; a missing row or a
    // NULL length also raises.
    if (!root.step() || root.int64_column(0) < static_cast<std::int64_t>(header_bytes + cell_bytes))
        raise(E_FAIL, L"The spatial index '" + from_utf8(rtree) + L"' has no root node.");
    return static_cast<std::size_t>(root.int64_column(0));
}

std::size_t rtree_cells_per_node(std::size_t node_size)
{
    // A node of 1228 bytes holds (1228 - 4) / 24 = 51 cells. A size below the header would wrap
    // around, which the minimum in rtree_node_size rules out.
    return (node_size - header_bytes) / cell_bytes;
}

// The tree needs at least one level, and its last level exactly one node. No node may have more
// cells than rtree_cells_per_node gives for node_size.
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
    // Runs from the level under the root down to 0, and not at all for a lone root. With levels of
    // 1, 2 and 5 nodes, the middle ones get 2 and 3 and the leaves 4 to 8.
    for (std::size_t level = height - 1; level-- > 0;) {
        numbers[level].resize(tree.levels[level].node_count());
        for (auto& number : numbers[level])
            number = next++;
    }

    SqliteStatement insert_node(db, "INSERT INTO " + node_table + "(nodeno, data) VALUES (?, ?)");
    PairInserter insert_parent(db, parent_table, "nodeno", "parentnode");
    std::vector<unsigned char> blob(node_size);
    for (std::size_t level = 0; level < height; ++level) {
        const RtreeLevel& nodes = tree.levels[level];
        // Only the root carries the depth, 2 for three levels and 0 when the root is itself a
        // leaf.
        const unsigned depth = level + 1 == height ? static_cast<unsigned>(height - 1) : 0;
        const std::vector<std::int64_t>* children = level > 0 ? &numbers[level - 1] : nullptr;
        std::size_t begin = 0;
        for (std::size_t i = 0; i < nodes.node_count(); ++i) {
            const std::size_t end = nodes.node_ends[i];
            const std::span<const RtreeCell> cells(nodes.cells.data() + begin, end - begin);
            begin = end;
            const std::int64_t number = numbers[level][i];
            encode_node(blob, cells, depth, children);
            insert_node.bind(1, number);
            insert_node.bind_blob(2, blob.data(), static_cast<int>(blob.size()));
            insert_node.run();
            // Each inner cell stands for one child, so this gives each node except the root its
            // parent row.
            if (children)
                for (const RtreeCell& cell : cells)
                    insert_parent.add((*children)[static_cast<std::size_t>(cell.id)], number);
        }
    }
    insert_parent.finish();
    // Row ids in order fill their table's B-tree sequentially.
    PairInserter insert_rowid(db, rowid_table, "rowid", "nodeno");
    for_each_in_row_order(tree.levels.front(), numbers.front(),
                          [&](std::int64_t row, std::int64_t leaf) { insert_rowid.add(row, leaf); });
    insert_rowid.finish();
}

}  // namespace gdb
