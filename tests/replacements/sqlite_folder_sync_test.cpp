// A commit that makes a journal syncs the journal's folder: a sync the disk
// fails fails the commit, and a file system that cannot sync folders at all
// (EINVAL) commits, as SQLite itself does there.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cerrno>
#include <memory>

#include "platform/geodatabase/safety/sqlite_folder_sync.h"
#include "tests/support/sync_shim.h"
#include "tests/support/temp_dir.h"

namespace velkor::test {
namespace {

TEST(SqliteFolderSync, AFolderSyncFailureFailsTheCommitUnlessFoldersCannotBeSynced)
{
    gdb::check_new_journal_folder_syncs();
    const struct {
        int error;
        bool committed;
    } cases[] = {{EIO, false}, {EINVAL, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        TempDir dir;
        const auto file = dir.path() / "notes.sqlite";
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
        const std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
        ASSERT_EQ(sqlite3_exec(db.get(), "CREATE TABLE notes(note TEXT)", nullptr, nullptr, nullptr), SQLITE_OK);
        SyncShim::fail_folder(dir.path(), c.error);
        const int status = sqlite3_exec(db.get(), "INSERT INTO notes VALUES ('kept')", nullptr, nullptr, nullptr);
        SyncShim::reset();
        EXPECT_EQ(status == SQLITE_OK, c.committed) << sqlite3_errmsg(db.get());
    }
}

}  // namespace
}  // namespace velkor::test
