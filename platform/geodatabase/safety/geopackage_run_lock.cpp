/*
 * Keeps runs apart on a GeoPackage through a separate lock file. Taking the lock and probing it
 * derive the same path from the GeoPackage, so the probe sees what a run holds; an empty path
 * means no lock. The database check is separate and asks SQLite.
 */
#include "platform/geodatabase/safety/geopackage_run_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sqlite3.h>

#include <cerrno>
#include <string>
#include <utility>

#include "platform/geodatabase/geopackage/read_only_uri.h"
#include "platform/geodatabase/safety/run_lock_file.h"
#include "platform/win/file_descriptor.h"

namespace gdb {

namespace fs = std::filesystem;

fs::path geopackage_run_lock_file(const fs::path& gpkg)
{
    return run_lock_file(gpkg);
}

std::unique_ptr<FileLock> lock_geopackage(const fs::path& gpkg, std::chrono::milliseconds timeout,
                                          const std::wstring& what)
{
    const fs::path file = geopackage_run_lock_file(gpkg);
    if (file.empty())
        return nullptr;
    // Read access is enough for flock(), and O_NOFOLLOW refuses a symbolic link in the file's
    // place.
    win::file_descriptor lock_file(::open(file.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (lock_file.get() < 0)
        return nullptr;
    return std::make_unique<FileLock>(std::move(lock_file), file, timeout, what);
}

bool geopackage_run_lock_held(const fs::path& gpkg)
{
    const fs::path file = geopackage_run_lock_file(gpkg);
    if (file.empty())
        return false;
    struct stat status {};
    if (::lstat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    // A free lock is really taken here and released on return, so a run trying at that moment can
    // briefly find it busy.
    FileLock probe(win::file_descriptor(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)));
    return probe.is_open() && probe.try_take(FileLock::Mode::exclusive) == FileLock::Take::busy;
}

bool sqlite_database_file(const fs::path& gpkg)
{
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(read_only_sqlite_uri(gpkg).c_str(), &raw,
                                       SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
    // Opening alone does not read the header, so a query is needed. Only SQLITE_NOTADB from it
    // means no: a locked database still counts as one.
    return opened == SQLITE_OK &&
        sqlite3_exec(db.get(), "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_NOTADB;
}

}  // namespace gdb
