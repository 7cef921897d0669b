#pragma once
// The shapes of a GeoPackage class read through SQLite's blob handles (on
// the driver's connection or a read-only one of our own), each blob a block
// at a time with a callback between blocks:
// GDAL takes a blob whole in one call, which for a shape of millions of
// vertices (its overflow pages) lasts seconds that no cancel can end.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

class OGRGeometry;
struct sqlite3;
struct sqlite3_blob;

namespace gdb {

// A row whose shape cannot be read: its blob cut short, not a GeoPackage
// geometry, or lying about its counts. The message says why, not which row.
class GpkgShapeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A blob's bytes as read.
struct BlobBytes {
    std::unique_ptr<unsigned char[]> data;
    std::size_t size = 0;
};

// The whole value of a blob, read `block_bytes` at a time with
// `between_blocks` after every block but the last (it may throw to stop).
// The room is not cleared first: its pages are first touched block by
// block as they are read, not all at once before the first block.
BlobBytes read_blob_in_blocks(sqlite3_blob* blob, const std::function<void()>& between_blocks, std::size_t block_bytes);

class GpkgShapeReader {
public:
    // A reader of `column` of `table` in the file that `db` reads; null
    // where a second connection cannot read it as `db` does (not a plain
    // file, another file access, a write-ahead log, a transaction open on
    // `db`) or cannot be opened. It waits for a writer's commit up to
    // `busy_wait`, as the driver's connection does.
    static std::unique_ptr<GpkgShapeReader> open(sqlite3* db, std::string table, std::string column,
                                                 std::chrono::milliseconds busy_wait);
    ~GpkgShapeReader();
    GpkgShapeReader(const GpkgShapeReader&) = delete;
    GpkgShapeReader& operator=(const GpkgShapeReader&) = delete;

    // Whether a row's value is longer than `bytes`; false when it cannot
    // be told. Reads each row's length, not its value.
    bool holds_value_longer_than(std::uint64_t bytes) const;

    // The shape of the row (null for a null value), as GDAL decodes it.
    // While `driver_db`, the driver's connection, holds a transaction (the
    // read of the search under way, or a write begun since), the blob is
    // read through it, under the lock it holds already: ours would take a
    // lock of its own for every row (a writer waiting to commit refuses it
    // until the driver's read ends), and would not see the driver's own
    // writes. Otherwise ours reads it, holding the blob open only for the
    // row's read. Raises GpkgShapeError.
    std::unique_ptr<OGRGeometry> read(sqlite3* driver_db, std::int64_t rowid,
                                      const std::function<void()>& between_blocks,
                                      std::size_t block_bytes = std::size_t{1} << 20) const;

private:
    GpkgShapeReader(sqlite3* db, std::string table, std::string column);
    sqlite3* db_;
    std::string table_;
    std::string column_;
};

}  // namespace gdb
