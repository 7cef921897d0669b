#include "platform/geodatabase/geopackage_lock_probe.h"

#include <sqlite3.h>

namespace gdb {

bool geopackage_held_by_another(const std::filesystem::path& path, std::chrono::milliseconds wait)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    sqlite3_busy_timeout(db, static_cast<int>(wait.count()));
    // Reading the schema needs the shared lock another program's exclusive
    // hold refuses.
    const int result = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return result == SQLITE_BUSY || result == SQLITE_LOCKED;
}

}  // namespace gdb
