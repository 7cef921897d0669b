// The first bytes of a blob, read without loading the rest: a blob spread
// over several pages gives its own first bytes; a row without a blob, or
// no row at all, gives none, and the next blob is read again.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include <sqlite3.h>

#include "platform/geodatabase/geopackage/sqlite_blob_prefix.h"

namespace gdb::test {
namespace {

struct DatabaseClose {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};

TEST(SqliteBlobPrefix, ReadsTheFirstBytesOfEachRowsBlob)
{
    sqlite3* opened = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &opened), SQLITE_OK);
    const std::unique_ptr<sqlite3, DatabaseClose> db(opened);
    ASSERT_EQ(sqlite3_exec(db.get(),
                           "PRAGMA page_size = 1024; CREATE TABLE t (id INTEGER PRIMARY KEY, shape BLOB);"
                           "INSERT INTO t VALUES (2, NULL);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Rows 1 and 3: blobs of several pages, each byte telling its row and place.
    auto blob_of = [](std::int64_t row, std::size_t size) {
        std::vector<unsigned char> bytes(size);
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<unsigned char>(row * 100 + i * 7);
        return bytes;
    };
    sqlite3_stmt* insert = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db.get(), "INSERT INTO t VALUES (?, ?)", -1, &insert, nullptr), SQLITE_OK);
    for (const std::int64_t row : {1, 3, 4}) {
        const std::vector<unsigned char> bytes = blob_of(row, row == 4 ? 10 : 5000);
        sqlite3_bind_int64(insert, 1, row);
        sqlite3_bind_blob(insert, 2, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);

    SqliteBlobPrefix prefix(db.get(), "t", "shape");
    struct Case {
        std::int64_t row;
        bool read;
        std::size_t size;
    };
    // A NULL and a missing row between blobs: the reads after them still work.
    for (const Case& c : {Case{1, true, 40}, Case{2, false, 0}, Case{3, true, 40}, Case{99, false, 0},
                          Case{4, true, 10}, Case{1, true, 40}}) {
        SCOPED_TRACE(c.row);
        unsigned char out[40] = {};
        std::size_t size = 0;
        ASSERT_EQ(prefix.read(c.row, out, sizeof out, size), c.read);
        if (!c.read)
            continue;
        const std::vector<unsigned char> expected = blob_of(c.row, c.size);
        ASSERT_EQ(size, c.size);
        EXPECT_EQ(std::vector<unsigned char>(out, out + size), expected);
    }
}

}  // namespace
}  // namespace gdb::test
