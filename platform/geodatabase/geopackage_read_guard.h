#pragma once
// A GeoPackage that is only read stays byte for byte as it is, the -wal and
// -shm files another writer left included. SQLite's readers write their
// marks into the -shm, and the last connection to close, when it may write,
// folds the -wal into the file and removes both; the driver's read-only
// close opens such a connection on purpose. While a guard lives, every
// connection of this process to the file shares the guard's read-only view
// of the -shm, and none of them is the last to close.
#include <filesystem>
#include <memory>
#include <string>

struct sqlite3;

namespace gdb {

class GeoPackageReadGuard {
public:
    // Null when the file cannot be read so (no SQLite file, or a -wal
    // without its -shm): nothing was left to keep then.
    static std::unique_ptr<GeoPackageReadGuard> open(const std::filesystem::path& gpkg);
    ~GeoPackageReadGuard();
    GeoPackageReadGuard(const GeoPackageReadGuard&) = delete;
    GeoPackageReadGuard& operator=(const GeoPackageReadGuard&) = delete;

private:
    explicit GeoPackageReadGuard(sqlite3* db) : db_(db) {}
    sqlite3* db_;
};

// The SQLite name that opens the file read-only without writing its -shm.
std::string read_only_sqlite_uri(const std::filesystem::path& gpkg);

}  // namespace gdb
