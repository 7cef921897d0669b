/*
 * Writes a packed R-tree straight into the three tables behind an SQLite R-tree: the node blobs,
 * the leaf of each row and the parent of each node. Boxes added to the load are sorted by x;
 * store() drains them a slice at a time into leaves and keeps just the leaves' bounds, from which
 * the upper levels are packed in memory. All node numbers follow from the cell count, so each leaf
 * is written once, under its final number. This holds only while the cuts made here match those of
 * the packing functions, which store() checks before it writes the upper levels.
 */
#include "platform/geodatabase/index/rtree_store.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <utility>
#include <vector>

#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/index/rtree_packing.h"
#include "platform/geodatabase/sorted_runs.h"
#include "platform/geodatabase/geopackage/sql_name.h"
#include "platform/geodatabase/geopackage/sqlite_statement.h"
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
    // Fills from the last byte backwards, so the most significant byte ends up first: 0x01020304
    // is stored as 01 02 03 04.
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
    // Copies the float's bit pattern; a cast to an integer would convert the value instead.
    std::memcpy(&bits, &value, sizeof bits);
    put_u32(at, bits);
}

// The blob already has the full node size and must have room for all the cells. Without
// child_numbers the cells' ids are row ids and are written as they are; with it they are indexes
// into the level below and are replaced by those nodes' numbers.
void encode_node(std::vector<unsigned char>& blob, std::span<const RtreeCell> cells, unsigned depth,
                 const std::vector<std::int64_t>* child_numbers)
{
    // The buffer is used for one node after another, so cells of the last one would otherwise
    // remain behind a shorter node.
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

// Pairs of integers inserted many rows a statement: inside a transaction
// each statement pays for its own journal savepoint.
class PairInserter {
public:
    // The names go into the SQL as given, so the table's must come quoted. The batch text is built
    // from single_sql_, which therefore has to be declared before batch_.
    PairInserter(sqlite3* db, const std::string& table, const char* first, const char* second)
        : db_(db), single_sql_("INSERT INTO " + table + "(" + first + ", " + second + ") VALUES (?, ?)"),
          batch_(db, batch_sql(single_sql_))
    {
    }

    void add(std::int64_t first, std::int64_t second)
    {
        pending_.emplace_back(first, second);
        // Rows wait here until there are 100, so finish() must follow the last add(), or up to 99
        // of them are never written.
        if (pending_.size() == rows_per_statement) {
            int parameter = 1;
            for (const auto& [a, b] : pending_) {
                batch_.bind(parameter++, a);
                batch_.bind(parameter++, b);
            }
            batch_.run();
            pending_.clear();
        }
    }

    void finish()
    {
        if (pending_.empty())
            return;
        // The batch statement takes exactly 100 pairs, so the remainder goes in one row at a time.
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
        std::string sql = single;
        // Starts at 1 because the single statement already has the first pair; the whole takes 200
        // parameters.
        for (std::size_t i = 1; i < rows_per_statement; ++i)
            sql += ", (?, ?)";
        return sql;
    }

    sqlite3* db_;
    std::string single_sql_;
    SqliteStatement batch_;
    std::vector<std::pair<std::int64_t, std::int64_t>> pending_;
};

// A row and the leaf node that lists it.
struct RowLeaf {
    std::int64_t row = 0;
    std::int64_t leaf = 0;
};
struct ByRow {
    bool operator()(const RowLeaf& a, const RowLeaf& b) const { return a.row < b.row; }
};

// Node counts of each level, leaves first, root (one node) last.
std::vector<std::size_t> level_node_counts(std::size_t cells, std::size_t max_cells)
{
    // 10000 cells at 50 a node give the counts 200, 4 and 1. The loop ends only if max_cells is at
    // least 2, which store() sees to.
    std::vector<std::size_t> counts{rtree_level_nodes(cells, max_cells)};
    while (counts.back() > 1)
        counts.push_back(rtree_level_nodes(counts.back(), max_cells));
    if (counts.back() == 0)
        counts.back() = 1;  // no boxes: an empty root
    return counts;
}

}  // namespace

std::size_t rtree_node_size(sqlite3* db, const std::string& rtree)
{
    SqliteStatement root(db, "SELECT length(data) FROM " + quoted_sql_name(rtree + "_node") + " WHERE nodeno = 1");
    // A blob with room for the header and one cell also keeps the subtraction in
    // rtree_cells_per_node() from wrapping below zero.
    if (!root.step() || root.int64_column(0) < static_cast<std::int64_t>(header_bytes + cell_bytes))
        raise(E_FAIL, L"The spatial index '" + from_utf8(rtree) + L"' has no root node.");
    return static_cast<std::size_t>(root.int64_column(0));
}

std::size_t rtree_cells_per_node(std::size_t node_size)
{
    // A node of 1228 bytes holds (1228 - 4) / 24 = 51 cells; bytes left over by the division stay
    // zero.
    return (node_size - header_bytes) / cell_bytes;
}

struct RtreeBulkLoad::Runs : SortedRuns<RtreeCell, RtreeBeforeInX> {
    using SortedRuns::SortedRuns;
};

RtreeBulkLoad::RtreeBulkLoad(std::size_t cells_in_memory)
    : cells_in_memory_(cells_in_memory), boxes_(std::make_unique<Runs>(cells_in_memory))
{
}

// Defaulted here, where Runs is a complete type, as its deletion through the smart pointer
// requires.
RtreeBulkLoad::~RtreeBulkLoad() = default;

void RtreeBulkLoad::add(const RtreeCell& box)
{
    boxes_->add(box);
}

void RtreeBulkLoad::store(sqlite3* db, const std::string& rtree)
{
    // Read before the deletion below, which removes the root node that the size is taken from.
    const std::size_t node_size = rtree_node_size(db, rtree);
    // The same minimum as in pack_rtree(), so that the counts predicted here and the levels packed
    // there agree.
    const std::size_t max_cells = std::max<std::size_t>(rtree_cells_per_node(node_size), 2);
    const std::string node_table = quoted_sql_name(rtree + "_node");
    const std::string rowid_table = quoted_sql_name(rtree + "_rowid");
    const std::string parent_table = quoted_sql_name(rtree + "_parent");
    for (const std::string& table : {node_table, rowid_table, parent_table})
        run_sqlite(db, "DELETE FROM " + table);

    // The root is node 1; the others are numbered level by level downwards,
    // so the leaves' numbers are known before the levels above are packed.
    const std::size_t cells = boxes_->size();
    const std::vector<std::size_t> counts = level_node_counts(cells, max_cells);
    const std::size_t height = counts.size();
    // For the counts 200, 4 and 1 this comes to 1 + 4 + 1 = 6: the root is node 1, the middle
    // level 2 to 5 and the leaves 6 to 205. With a single level it stays 1, as the leaf is then
    // the root.
    std::int64_t first_leaf = 1;  // after the root and the levels between
    for (std::size_t level = 1; level < height; ++level)
        first_leaf += static_cast<std::int64_t>(counts[level]);

    SqliteStatement insert_node(db, "INSERT INTO " + node_table + "(nodeno, data) VALUES (?, ?)");
    std::vector<unsigned char> blob(node_size);
    const auto write_node = [&](std::int64_t number, std::span<const RtreeCell> node_cells, unsigned depth,
                                const std::vector<std::int64_t>* children) {
        encode_node(blob, node_cells, depth, children);
        insert_node.bind(1, number);
        insert_node.bind_blob(2, blob.data(), static_cast<int>(blob.size()));
        insert_node.run();
    };

    // Leaves: the boxes in order of x, a slice at a time in order of y.
    SortedRuns<RowLeaf, ByRow> leaf_of_row(cells_in_memory_);
    std::vector<RtreeCell> leaf_bounds;
    leaf_bounds.reserve(counts.front());
    const std::size_t per_slice = rtree_slice_cells(cells, max_cells);
    std::vector<RtreeCell> slice;
    slice.reserve(std::min(per_slice, cells));
    const auto write_slice = [&] {
        if (slice.empty()) {
            write_node(1, {}, 0, nullptr);  // no boxes: an empty root
            return;
        }
        std::sort(slice.begin(), slice.end(), RtreeBeforeInY{});
        for (std::size_t begin = 0; begin < slice.size(); begin += max_cells) {
            const std::span<const RtreeCell> node_cells(slice.data() + begin,
                                                        std::min(max_cells, slice.size() - begin));
            // The bounds carry the leaf's index, not its node number, because the packing above
            // names children by index; the number is looked up when the parent is written.
            const auto index = static_cast<std::int64_t>(leaf_bounds.size());
            const std::int64_t number = first_leaf + index;
            write_node(number, node_cells, 0, nullptr);
            leaf_bounds.push_back(rtree_bounds(node_cells.data(), node_cells.data() + node_cells.size(), index));
            for (const RtreeCell& cell : node_cells)
                leaf_of_row.add(RowLeaf{cell.id, number});
        }
        slice.clear();
    };
    boxes_->drain([&](const RtreeCell& box) {
        slice.push_back(box);
        // Boxes arrive in order of x, so each full count of them is one slice, cut just where
        // pack_level() would cut it.
        if (slice.size() == per_slice)
            write_slice();
    });
    // Writes the shorter last slice, or the empty root when there were no boxes. When the boxes
    // fill their slices exactly, both tests fail and nothing is left to write.
    if (!slice.empty() || leaf_bounds.empty())
        write_slice();
    // Swapping with an empty vector gives the slice's memory back before the upper levels are
    // packed; clear() would keep it.
    std::vector<RtreeCell>().swap(slice);

    // The levels above hold one cell a leaf: few enough to pack in memory.
    if (leaf_bounds.size() != counts.front() && height > 1)
        raise(E_FAIL, L"The spatial index '" + from_utf8(rtree) + L"' was packed into an unexpected number of leaves.");
    // A tree of one level is complete already: its only leaf was written as node 1, and it needs
    // no parent rows.
    if (height > 1) {
        const PackedRtree upper = pack_rtree(std::move(leaf_bounds), max_cells);
        if (upper.levels.size() + 1 != height)
            raise(E_FAIL, L"The spatial index '" + from_utf8(rtree) + L"' was packed into an unexpected height.");
        std::vector<std::int64_t> below(counts.front());
        for (std::size_t i = 0; i < below.size(); ++i)
            below[i] = first_leaf + static_cast<std::int64_t>(i);
        // Numbers of the levels above, top-down from the root.
        std::vector<std::vector<std::int64_t>> numbers(upper.levels.size());
        // Numbers run on from the root downwards, level by level, and so end just before
        // first_leaf: in the example of 200, 4 and 1 nodes, the middle level takes 2 to 5.
        std::int64_t next = 2;
        numbers.back() = {1};
        for (std::size_t level = upper.levels.size() - 1; level-- > 0;) {
            numbers[level].resize(upper.levels[level].node_count());
            for (auto& number : numbers[level])
                number = next++;
        }
        PairInserter insert_parent(db, parent_table, "nodeno", "parentnode");
        for (std::size_t level = 0; level < upper.levels.size(); ++level) {
            const RtreeLevel& nodes = upper.levels[level];
            // The root's depth is the number of levels beneath it, 2 in a tree of three levels;
            // the other nodes have 0 there.
            const unsigned depth = level + 1 == upper.levels.size() ? static_cast<unsigned>(height - 1) : 0;
            // The lowest level packed here is the one above the leaves, so its cells point to
            // leaves and the others to the packed level beneath them.
            const std::vector<std::int64_t>& children = level == 0 ? below : numbers[level - 1];
            std::size_t begin = 0;
            for (std::size_t i = 0; i < nodes.node_count(); ++i) {
                const std::size_t end = nodes.node_ends[i];
                const std::span<const RtreeCell> node_cells(nodes.cells.data() + begin, end - begin);
                begin = end;
                write_node(numbers[level][i], node_cells, depth, &children);
                // One row for each child, so the root, which is no node's child, gets none.
                for (const RtreeCell& cell : node_cells)
                    insert_parent.add(children[static_cast<std::size_t>(cell.id)], numbers[level][i]);
            }
        }
        insert_parent.finish();
    }

    // Row ids in order fill their table's B-tree sequentially.
    PairInserter insert_rowid(db, rowid_table, "rowid", "nodeno");
    leaf_of_row.drain([&](const RowLeaf& entry) { insert_rowid.add(entry.row, entry.leaf); });
    insert_rowid.finish();
}

}  // namespace gdb
