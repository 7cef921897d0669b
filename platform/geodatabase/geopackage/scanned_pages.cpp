#include "platform/geodatabase/geopackage/scanned_pages.h"

#include <sqlite3.h>

#include "platform/geodatabase/geopackage/sqlite_prepared.h"

namespace gdb {

void let_go_of_scanned_pages(sqlite3* db)
{
    if (!db)
        return;
    int used = 0;
    int highest = 0;
    // Below SQLite's default cache no connection here is full: a search
    // that found a few rows asks no more than this.
    constexpr int smallest_bound = 2000 * 1024;
    if (sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_USED, &used, &highest, 0) != SQLITE_OK || used < smallest_bound)
        return;
    const auto size = query_int64(db, "PRAGMA main.cache_size");
    const auto page = query_int64(db, "PRAGMA main.page_size");
    if (!size || !page)
        return;
    // Negative: KiB, not pages.
    const sqlite3_int64 bound = *size < 0 ? -*size * 1024 : *size * *page;
    // Only unused clean pages go: the open statements and a write's pages stay.
    if (used >= bound)
        sqlite3_db_release_memory(db);
}

}  // namespace gdb
