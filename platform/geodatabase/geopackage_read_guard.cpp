/*
 * Opens a read-only connection to a GeoPackage, reads from it once so that the shared view is
 * really mapped, and holds it until the guard is destroyed.
 */
#include "platform/geodatabase/geopackage_read_guard.h"

#include <sqlite3.h>

#include <cstdio>

namespace gdb {

std::string read_only_sqlite_uri(const std::filesystem::path& gpkg)
{
    std::string uri = "file:";
    for (const char c : std::filesystem::absolute(gpkg).string()) {
        // What a URI's path would end at or decode.
        if (c == '%' || c == '?' || c == '#') {
            // Room for the percent sign, two hex digits and the closing null: `a#1.gpkg` becomes
            // `a%231.gpkg`.
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            uri += escaped;
        } else {
            uri += c;
        }
    }
    return uri + "?mode=ro&readonly_shm=1";
}

std::unique_ptr<GeoPackageReadGuard> GeoPackageReadGuard::open(const std::filesystem::path& gpkg)
{
    sqlite3* db = nullptr;
    const int opened = sqlite3_open_v2(read_only_sqlite_uri(gpkg).c_str(), &db,
                                       SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    // A read maps the -shm, which the process's later connections share.
    if (opened != SQLITE_OK ||
        sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
        // SQLite may hand back a connection even when opening fails, so it is closed on this path
        // too; closing null does nothing.
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    return std::unique_ptr<GeoPackageReadGuard>(new GeoPackageReadGuard(db));
}

GeoPackageReadGuard::~GeoPackageReadGuard()
{
    sqlite3_close(db_);
}

}  // namespace gdb
