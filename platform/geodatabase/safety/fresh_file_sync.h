#pragma once
// Syncing a GeoPackage that holds no class yet. Until its first output is
// complete nothing in it is worth keeping, so its commits need not sync the
// file and its journal at every step: a crash leaves a broken file of a run
// that never reported success. The whole file is synced once, when the first
// output is saved, and the connection syncs each commit from then on, since
// the file then holds something to lose.
#include <filesystem>

struct sqlite3;

namespace gdb {

class FreshFileSync {
public:
    // Commits of `db` go unsynced when the file holds no class.
    FreshFileSync(sqlite3* db, std::filesystem::path file);

    // Syncs the file and its folder's entry once, then has the connection
    // sync its commits again. False when the system refused the sync.
    bool sync();
    // The same once the connection is closed: the files only.
    bool sync_closed();

private:
    sqlite3* db_ = nullptr;  // while commits go unsynced
    std::filesystem::path file_;
    int synchronous_ = 2;  // the connection's own setting, restored
};

}  // namespace gdb
