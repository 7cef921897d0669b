/*
 * Answers from three checks, the file system's before SQLite's: a regular file under an absolute
 * path, the default VFS, and a journal mode other than WAL. A query that fails counts as no.
 */
#include "platform/geodatabase/geopackage/second_reader.h"

#include <filesystem>
#include <system_error>

#include "platform/geodatabase/geopackage/sqlite_prepared.h"

namespace gdb {

bool second_reader_possible(sqlite3* db, const char* file)
{
    // With an error code passed, a failed lookup gives false instead of throwing.
    std::error_code error;
    if (!file || file[0] != '/' || !std::filesystem::is_regular_file(file, error))
        return false;
    sqlite3_vfs* vfs = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_VFS_POINTER, &vfs) != SQLITE_OK || !vfs ||
        vfs != sqlite3_vfs_find(nullptr))
        return false;
    const PreparedStatement mode = prepare_statement(db, "PRAGMA main.journal_mode");
    return mode && sqlite3_step(mode.get()) == SQLITE_ROW &&
        sqlite3_stricmp(reinterpret_cast<const char*>(sqlite3_column_text(mode.get(), 0)), "wal") != 0;
}

}  // namespace gdb
