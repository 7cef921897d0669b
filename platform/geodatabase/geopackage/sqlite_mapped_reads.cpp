#include "platform/geodatabase/geopackage/sqlite_mapped_reads.h"

#include <string>

#include <sqlite3.h>

#include "platform/geodatabase/geopackage/sqlite_prepared.h"

namespace gdb {
namespace {

void set_mapped_size(sqlite3* db, long long size)
{
    const std::string pragma = "PRAGMA mmap_size = " + std::to_string(size);
    // Only how pages are read: a refusal leaves the reads as they were.
    sqlite3_exec(db, pragma.c_str(), nullptr, nullptr, nullptr);
}

}  // namespace

void read_without_map(sqlite3* db)
{
    if (db)
        set_mapped_size(db, 0);
}

UnmappedReads::UnmappedReads(sqlite3* db)
    : db_(db), mapped_bytes_(db ? query_int64(db, "PRAGMA mmap_size").value_or(0) : 0)
{
    if (mapped_bytes_ > 0)
        set_mapped_size(db_, 0);
}

UnmappedReads::~UnmappedReads()
{
    if (mapped_bytes_ > 0)
        set_mapped_size(db_, mapped_bytes_);
}

}  // namespace gdb
