#include "platform/geodatabase/fresh_file_sync.h"

#include <fcntl.h>
#include <unistd.h>

#include <sqlite3.h>

#include <optional>
#include <string>

namespace gdb {
namespace {

std::optional<sqlite3_int64> single_number(sqlite3* db, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    std::optional<sqlite3_int64> value;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
        value = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return value;
}

bool sync_path(const std::filesystem::path& path, int flags, bool data_only)
{
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = (data_only ? ::fdatasync(fd) : ::fsync(fd)) == 0;
    return ::close(fd) == 0 && synced;
}

}  // namespace

FreshFileSync::FreshFileSync(sqlite3* db, std::filesystem::path file) : file_(std::move(file))
{
    // A file read only is never written: nothing to sync.
    if (sqlite3_db_readonly(db, "main") != 0)
        return;
    // Any table the file lists (features, attributes, tiles), and any other
    // table beside the container's own, is kept safe.
    const std::optional<sqlite3_int64> classes = single_number(db, "SELECT count(*) FROM gpkg_contents");
    const std::optional<sqlite3_int64> others = single_number(
        db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'gpkg\\_%' ESCAPE '\\' AND "
            "name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
    const std::optional<sqlite3_int64> synchronous = single_number(db, "PRAGMA main.synchronous");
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
    return sync_closed();
}

bool FreshFileSync::sync_closed()
{
    if (!db_)
        return true;
    db_ = nullptr;
    // A new file's entry in its folder is part of what must last.
    return sync_path(file_, O_RDONLY, true) && sync_path(file_.parent_path(), O_RDONLY | O_DIRECTORY, false);
}

}  // namespace gdb
