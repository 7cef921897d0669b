#include "platform/geodatabase/safety/geopackage_lock_probe.h"

#include <sqlite3.h>

#include <memory>

#include "platform/geodatabase/geopackage/read_only_uri.h"
#include "platform/geodatabase/safety/geopackage_busy_handler.h"
#include "platform/geodatabase/utf8.h"

namespace gdb {

std::wstring geopackage_locked_text(const std::wstring& gpkg)
{
    return L"The GeoPackage '" + gpkg +
        L"' is locked by another program, which holds it in a transaction of its own; try again when that "
        L"program has finished with it.";
}

std::optional<std::wstring> geopackage_lock_reason(const std::filesystem::path& gpkg, geopackage_access access,
                                                   std::chrono::milliseconds wait)
{
    // Outlives the connection, which may call it until it is closed.
    GeoPackageBusyHandler busy(gpkg, wait);
    sqlite3* raw = nullptr;
    // A read probe writes nothing: a connection that may write would, as the
    // last to close, fold another writer's -wal into the file.
    const int opened = access == geopackage_access::read
        ? sqlite3_open_v2(read_only_sqlite_uri(gpkg).c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr)
        : sqlite3_open_v2(gpkg.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
    if (opened != SQLITE_OK)
        return std::nullopt;
    busy.install(db.get());
    // A read of the schema, or a write transaction that writes nothing: each
    // needs the lock that a reading or a change needs, and ends at once.
    const int status = access == geopackage_access::read
        ? sqlite3_exec(db.get(), "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr)
        : sqlite3_exec(db.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (status == SQLITE_OK) {
        if (access == geopackage_access::write)
            sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        return std::nullopt;
    }
    if (status == SQLITE_BUSY || status == SQLITE_LOCKED)
        return from_utf8(sqlite3_errmsg(db.get()));
    return std::nullopt;
}

}  // namespace gdb
