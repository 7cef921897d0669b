#pragma once
// Reads the first bytes of a table's blobs row by row without loading the
// rest: a large blob's tail lies in overflow pages that a column read would
// fetch (and, with mapped reads, keep resident) only to be thrown away.
#include <cstddef>
#include <cstdint>
#include <string>

struct sqlite3;
struct sqlite3_blob;

namespace gdb {

class SqliteBlobPrefix {
public:
    SqliteBlobPrefix(sqlite3* db, std::string table, std::string column);
    ~SqliteBlobPrefix();
    SqliteBlobPrefix(const SqliteBlobPrefix&) = delete;
    SqliteBlobPrefix& operator=(const SqliteBlobPrefix&) = delete;

    // Copies up to `capacity` leading bytes of the row's value into `out`
    // and gives how many; false when the row holds no blob or SQLite
    // refuses (the caller then reads the whole value its own way).
    bool read(std::int64_t rowid, unsigned char* out, std::size_t capacity, std::size_t& size);

private:
    sqlite3* db_;
    std::string table_;
    std::string column_;
    sqlite3_blob* blob_ = nullptr;
};

}  // namespace gdb
