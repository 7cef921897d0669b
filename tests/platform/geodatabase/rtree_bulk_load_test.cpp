// Packing an SQLite R-tree from boxes in bounded memory: a small budget
// sends the boxes and the rows' leaves through sorted runs in a scratch
// file, and the tree must come out whole and the same as packed in memory.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/geodatabase/index/rtree_store.h"
#include "platform/geodatabase/geopackage/sqlite_statement.h"
#include "tests/support/temp_dir.h"

namespace gdb {
namespace {

struct Box {
    std::int64_t id;
    double min_x, max_x, min_y, max_y;
};

// Squares in rows (many equal centres) and some longer boxes across them;
// ids with gaps, as a table with deleted rows has.
std::vector<Box> boxes(int count)
{
    std::vector<Box> out;
    std::uint32_t seed = 7;
    for (int i = 0; i < count; ++i) {
        const double x = i % 70, y = i / 70;
        seed = seed * 1664525u + 1013904223u;
        const double stretch = (seed >> 28) == 0 ? 9.5 : 1.0;
        out.push_back(Box{3 * i + 1, x, x + stretch, y, y + 1});
    }
    return out;
}

struct Database {
    sqlite3* db = nullptr;
    explicit Database(const std::string& path)
    {
        sqlite3_open(path.c_str(), &db);
        // Small pages give small nodes (18 cells), so the tree has levels.
        run_sqlite(db, "PRAGMA page_size = 512");
        run_sqlite(db, "CREATE VIRTUAL TABLE boxes USING rtree(id, minx, maxx, miny, maxy)");
    }
    ~Database() { sqlite3_close(db); }

    std::string first(const std::string& sql) const
    {
        SqliteStatement statement(db, sql);
        return statement.step() ? statement.text_column(0) : std::string();
    }
    long long count(const std::string& sql) const { return std::stoll(first(sql)); }
};

std::string packed(const std::string& path, const std::vector<Box>& input, std::size_t cells_in_memory)
{
    Database database(path);
    RtreeBulkLoad load(cells_in_memory);
    for (const Box& b : input)
        load.add(rtree_cell(b.id, b.min_x, b.max_x, b.min_y, b.max_y));
    load.store(database.db, "boxes");

    EXPECT_EQ(database.first("SELECT rtreecheck('boxes')"), "ok");
    EXPECT_EQ(database.count("SELECT count(*) FROM boxes"), static_cast<long long>(input.size()));
    // Windows meeting boxes inside, across, and only at an edge or corner.
    const struct {
        double min_x, max_x, min_y, max_y;
    } windows[] = {{10, 20, 5, 9}, {-5, 0, -5, 0}, {69.5, 80, 3, 3}, {0, 100, 0, 100}, {35, 35, 40, 40}};
    for (const auto& w : windows) {
        long long expected = 0;
        for (const Box& b : input)
            expected += b.min_x <= w.max_x && b.max_x >= w.min_x && b.min_y <= w.max_y && b.max_y >= w.min_y;
        const long long found =
            database.count("SELECT count(*) FROM boxes WHERE minx <= " + std::to_string(w.max_x) +
                           " AND maxx >= " + std::to_string(w.min_x) + " AND miny <= " + std::to_string(w.max_y) +
                           " AND maxy >= " + std::to_string(w.min_y));
        EXPECT_EQ(found, expected) << w.min_x << " " << w.max_x << " " << w.min_y << " " << w.max_y;
    }
    return database.first("SELECT group_concat(nodeno || ':' || hex(data), ',') FROM "
                          "(SELECT * FROM boxes_node ORDER BY nodeno)") +
        database.first("SELECT group_concat(nodeno || '>' || parentnode, ',') FROM "
                       "(SELECT * FROM boxes_parent ORDER BY nodeno)") +
        database.first(
            "SELECT group_concat(rowid || '@' || nodeno, ',') FROM (SELECT * FROM boxes_rowid ORDER BY rowid)");
}

TEST(RtreeBulkLoad, PacksTheSameWholeTreeWithinAnyMemoryBudget)
{
    velkor::test::TempDir dir;
    for (const int count : {0, 1, 18, 19, 5000}) {
        SCOPED_TRACE(count);
        const std::vector<Box> input = boxes(count);
        const std::string in_memory =
            packed((dir / std::string("m").append(std::to_string(count))).string(), input, 1 << 20);
        for (const std::size_t budget : {2, 100}) {
            SCOPED_TRACE(budget);
            EXPECT_EQ(
                packed((dir / std::string("b").append(std::to_string(count)).append("_").append(std::to_string(budget)))
                           .string(),
                       input, budget),
                in_memory);
        }
    }
}

}  // namespace
}  // namespace gdb
