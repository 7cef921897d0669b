#include "platform/geodatabase/safety/fresh_file_sync.h"

#include <sqlite3.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/geodatabase/geopackage/sqlite_prepared.h"
#include "platform/win/file_operations.h"

namespace gdb {
namespace {

// Through SQLite's own handle of the file: a descriptor of our own, once
// closed, would drop every lock SQLite holds on the file in this process.
bool sync_database_file(sqlite3* db)
{
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods)
        return false;
    return file->pMethods->xSync(file, SQLITE_SYNC_NORMAL) == SQLITE_OK;
}

// Once our connection is closed, through a connection of its own: SQLite
// keeps its descriptor open while another connection of this process holds
// a lock on the file.
bool sync_closed_database_file(const std::filesystem::path& file)
{
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
    return opened == SQLITE_OK && sync_database_file(db.get());
}

}  // namespace

FreshFileSync::FreshFileSync(sqlite3* db, std::filesystem::path file) : file_(std::move(file))
{
    // A file read only is never written: nothing to sync.
    if (sqlite3_db_readonly(db, "main") != 0)
        return;
    // Any table the file lists (features, attributes, tiles), and any other
    // table beside the container's own, is kept safe.
    const std::optional<sqlite3_int64> classes = query_int64(db, "SELECT count(*) FROM gpkg_contents");
    const std::optional<sqlite3_int64> others = query_int64(
        db,
        "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'gpkg\\_%' ESCAPE '\\' AND "
        "name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
    const std::optional<sqlite3_int64> synchronous = query_int64(db, "PRAGMA main.synchronous");
    if (!classes || *classes != 0 || !others || *others != 0 || !synchronous || *synchronous == 0)
        return;
    if (sqlite3_exec(db, "PRAGMA main.synchronous = OFF", nullptr, nullptr, nullptr) != SQLITE_OK)
        return;
    synchronous_ = static_cast<int>(*synchronous);
    db_ = db;
}

bool FreshFileSync::sync()
{
    if (!db_)
        return true;
    const std::string restore = "PRAGMA main.synchronous = " + std::to_string(synchronous_);
    sqlite3_exec(db_, restore.c_str(), nullptr, nullptr, nullptr);
    sqlite3* const db = db_;
    db_ = nullptr;
    return sync_database_file(db) && win::sync_folder(file_.parent_path());
}

bool FreshFileSync::sync_closed()
{
    if (!db_)
        return true;
    db_ = nullptr;
    // A new file's entry in its folder is part of what must last.
    return sync_closed_database_file(file_) && win::sync_folder(file_.parent_path());
}

}  // namespace gdb
