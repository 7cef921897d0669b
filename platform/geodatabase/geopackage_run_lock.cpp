/*
 * Keeps runs apart through a lock on a hidden file beside the GeoPackage, not on the database
 * itself, and can test whether that lock is held or whether a file is an SQLite database.
 */
#include "platform/geodatabase/geopackage_run_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sqlite3.h>

#include <cerrno>

#include "platform/com/com_error.h"
#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/geopackage_read_guard.h"

namespace gdb {

namespace fs = std::filesystem;

fs::path geopackage_run_lock_file(const fs::path& gpkg)
{
    std::string name = gpkg.filename().string();
    name.insert(name.begin(), '.');
    name += ".velkor-lock";
    return gpkg.parent_path() / name;
}

std::unique_ptr<FileLock> lock_geopackage(const fs::path& gpkg, std::chrono::milliseconds timeout,
                                          const std::wstring& what)
{
    const fs::path file = geopackage_run_lock_file(gpkg);
    // Readable by all: another user's run locks it too.
    const int made = ::open(file.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    // Where the folder cannot be written, the caller gets null in place of a lock. Other failures
    // go on to FileLock, which opens the path itself.
    if (made < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
        return nullptr;
    if (made >= 0)
        ::close(made);
    return std::make_unique<FileLock>(file, timeout, what);
}

bool geopackage_run_lock_held(const fs::path& gpkg)
{
    const fs::path file = geopackage_run_lock_file(gpkg);
    struct stat status {};
    if (::lstat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    // Tries the lock without waiting; only a lock violation means held, and any other _com_error
    // counts as not held.
    try {
        FileLock probe(file, std::chrono::milliseconds(0), L"");
    } catch (const _com_error& failure) {
        return failure.Error() == STG_E_LOCKVIOLATION;
    }
    return false;
}

bool sqlite_database_file(const fs::path& gpkg)
{
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(read_only_sqlite_uri(gpkg).c_str(), &raw,
                                       SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
    // Only SQLITE_NOTADB says no once the file has opened: a busy or locked database still counts
    // as one.
    return opened == SQLITE_OK &&
        sqlite3_exec(db.get(), "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_NOTADB;
}

}  // namespace gdb
