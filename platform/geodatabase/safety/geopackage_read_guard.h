#pragma once
// A GeoPackage that is only read stays byte for byte as it is, the -wal and
// -shm files another writer left included. SQLite's readers write their
// marks into the -shm, and the last connection to close, when it may write,
// folds the -wal into the file and removes both; the driver's read-only
// close opens such a connection on purpose. While a guard lives, every
// connection of this process to the file shares the guard's read-only view
// of the -shm, and none of them is the last to close.
//
// A file SQLite cannot read without recovering it first (a -wal whose -shm
// is gone, a rollback journal left by a writer that died) is read from a
// private copy, recovered there, which the guard removes when it goes.
#include <filesystem>
#include <memory>
#include <string>

struct sqlite3;

namespace gdb {

class GeoPackageReadGuard {
public:
    // Null when the file cannot be read so (no SQLite file): nothing was
    // left to keep then. Throws std::runtime_error, saying why, when the
    // file needs recovering and no private copy of it could be made.
    static std::unique_ptr<GeoPackageReadGuard> open(const std::filesystem::path& gpkg);
    ~GeoPackageReadGuard();
    GeoPackageReadGuard(const GeoPackageReadGuard&) = delete;
    GeoPackageReadGuard& operator=(const GeoPackageReadGuard&) = delete;

    // The file to read: the GeoPackage itself, or its recovered copy.
    const std::filesystem::path& file() const { return file_; }

private:
    GeoPackageReadGuard(sqlite3* db, std::filesystem::path file, std::filesystem::path copy_folder)
        : db_(db), file_(std::move(file)), copy_folder_(std::move(copy_folder))
    {
    }
    sqlite3* db_;
    std::filesystem::path file_;
    std::filesystem::path copy_folder_;
};

}  // namespace gdb
