#include "platform/geodatabase/fresh_file_sync.h"

#include <fcntl.h>
#include <unistd.h>

#include <sqlite3.h>

#include <optional>
#include <string>

#include "platform/geodatabase/sqlite_prepared.h"
#include "platform/win/file_operations.h"

namespace gdb {
namespace {

bool sync_file_data(const std::filesystem::path& file)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fdatasync(fd) == 0;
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
    return sync_closed();
}

bool FreshFileSync::sync_closed()
{
    if (!db_)
        return true;
    db_ = nullptr;
    // A new file's entry in its folder is part of what must last.
    return sync_file_data(file_) && win::sync_folder(file_.parent_path());
}

}  // namespace gdb
