#include "platform/geodatabase/geopackage/sqlite_blob_prefix.h"

#include <algorithm>
#include <utility>

#include <sqlite3.h>

namespace gdb {

SqliteBlobPrefix::SqliteBlobPrefix(sqlite3* db, std::string table, std::string column)
    : db_(db), table_(std::move(table)), column_(std::move(column))
{
}

SqliteBlobPrefix::~SqliteBlobPrefix()
{
    sqlite3_blob_close(blob_);
}

bool SqliteBlobPrefix::read(std::int64_t rowid, unsigned char* out, std::size_t capacity, std::size_t& size)
{
    // The handle is opened at the first row and moved along after that; a
    // refused move leaves it unusable, so the next read opens it anew.
    const int status = blob_ ? sqlite3_blob_reopen(blob_, rowid)
                             : sqlite3_blob_open(db_, "main", table_.c_str(), column_.c_str(), rowid, 0, &blob_);
    if (status != SQLITE_OK) {
        sqlite3_blob_close(blob_);
        blob_ = nullptr;
        return false;
    }
    size = std::min<std::size_t>(capacity, static_cast<std::size_t>(sqlite3_blob_bytes(blob_)));
    return sqlite3_blob_read(blob_, out, static_cast<int>(size), 0) == SQLITE_OK;
}

}  // namespace gdb
