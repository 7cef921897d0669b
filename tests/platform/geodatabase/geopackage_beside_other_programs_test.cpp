// A GeoPackage open here while other programs open it through SQLite: the
// locks SQLite holds for our connection stay held whatever else this process
// does with the file, so another program's close deletes no log of ours and
// its write waits for our read to end.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/com/text_encoding.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/safety/geopackage_writers.h"
#include "platform/geometry/interfaces.h"
#include "tests/platform/geodatabase/workspace_fixture.h"
#include "tests/platform/geometry/geometry_wkt.h"
#include "tests/support/ogrinfo.h"
#include "tests/support/sqlite_client.h"

namespace gdb::test {
namespace {

namespace fs = std::filesystem;
using velkor::test::from_wkt;
using velkor::test::run_sqlite_client;

// `first` lets later calls carry on the series: after 2 rows, a call with 2 and 1 adds just POINT
// (2 7).
void insert_points(IFeatureClass* points, int first, int count)
{
    IFeatureCursorPtr cursor = points->Insert(true);
    IFeatureBufferPtr buffer = points->CreateFeatureBuffer();
    for (int i = first; i < first + count; ++i) {
        buffer->putref_Shape(from_wkt(("POINT (" + std::to_string(i) + " 7)").c_str()));
        cursor->InsertFeature(buffer);
    }
    cursor->Flush();
}

// "data.gpkg" with `rows` points in "points" and the empty table "notes" of
// another program, closed here.
fs::path geopackage_with_points(const fs::path& folder, int rows, const std::string& journal_mode)
{
    {
        // The workspace lives in an inner scope and is released before the client changes the
        // journal mode, since SQLite cannot switch into or out of WAL while another connection has
        // the file open.
        IWorkspacePtr made = create_workspace(Kind::GeoPackage, folder);
        insert_points(create_feature_class(IFeatureWorkspacePtr(made), L"points", esriGeometryPoint), 0, rows);
    }
    const fs::path gpkg = folder / "data.gpkg";
    // WAL mode is stored in the database file, so connections opened later use it too. With
    // DELETE, a rollback journal is used, and a reader's lock then holds off a writer's commit.
    EXPECT_EQ(run_sqlite_client(gpkg, "PRAGMA journal_mode = " + journal_mode + "; CREATE TABLE notes(note TEXT)"),
              "ok");
    return gpkg;
}

// Reads through a connection of its own. An empty result means the count could not be read, which
// differs from a count of 0.
std::optional<long long> count_of(const fs::path& gpkg, const std::string& table)
{
    sqlite3* raw = nullptr;
    sqlite3_open_v2(gpkg.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
    sqlite3_stmt* raw_statement = nullptr;
    const std::string sql = "SELECT count(*) FROM " + table;
    if (sqlite3_prepare_v2(db.get(), sql.c_str(), -1, &raw_statement, nullptr) != SQLITE_OK)
        return std::nullopt;
    // Declared after `db`, so it is finalized first; sqlite3_close refuses to close a connection
    // that still has an open statement.
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw_statement, sqlite3_finalize);
    if (sqlite3_step(statement.get()) != SQLITE_ROW)
        return std::nullopt;
    return sqlite3_column_int64(statement.get(), 0);
}

TEST(GeoPackageBesideOtherPrograms, AnotherProgramsCloseKeepsOurLogAndBothCommitsHold)
{
    velkor::test::TempDir dir;
    const fs::path gpkg = geopackage_with_points(dir.path(), 2, "WAL");
    const fs::path wal = gpkg.string() + "-wal";
    IFeatureWorkspacePtr ours = factory_for(Kind::GeoPackage)->OpenFromFile(com::path_text(gpkg));
    IFeatureClassPtr points = ours->OpenFeatureClass(L"points");
    insert_points(points, 2, 1);
    // The commit just made must have left a log beside the file, or the check after the other
    // program's close would prove nothing.
    ASSERT_TRUE(fs::exists(wal));

    // The client only opens and closes the file. The last SQLite connection to close folds the log
    // into the database and deletes it, so the client must still see our locks to know it is not
    // the last.
    EXPECT_EQ(run_sqlite_client(gpkg), "ok");
    EXPECT_TRUE(fs::exists(wal)) << "another program's close deleted the log of our open connection";
    insert_points(points, 3, 1);
    // 2 rows from the setup and one from each of the two inserts.
    EXPECT_EQ(velkor::test::ogrinfo_feature_counts(gpkg)["points"], 4) << "our commit is not seen by others";
    EXPECT_EQ(run_sqlite_client(gpkg, "INSERT INTO notes VALUES ('theirs')"), "ok");
    // Both references go before the counts are taken, so that the close of our connection is part
    // of what is tested.
    points = nullptr;
    ours = nullptr;
    EXPECT_EQ(count_of(gpkg, "points"), 4);
    EXPECT_EQ(count_of(gpkg, "notes"), 1) << "our close wiped another program's commit";
}

TEST(GeoPackageBesideOtherPrograms, AnotherProgramsWriteWaitsForOurReadAfterAskingWhoWrites)
{
    velkor::test::TempDir dir;
    const fs::path gpkg = geopackage_with_points(dir.path(), 3, "DELETE");
    IFeatureWorkspacePtr ours = factory_for(Kind::GeoPackage)->OpenFromFile(com::path_text(gpkg));
    IFeatureCursorPtr reading = ours->OpenFeatureClass(L"points")->Search(nullptr, false);
    // One row has been read and the cursor stays open in mid-read, so SQLite keeps its shared lock
    // on the file.
    ASSERT_TRUE(reading->NextFeature());
    // Shows that the read blocks the writer before the question is asked; without it, the same
    // refusal afterwards would not be known to come from a lock that was kept.
    ASSERT_NE(run_sqlite_client(gpkg, "INSERT INTO notes VALUES ('theirs')"), "ok") << "our read holds the file";

    // Asking must not cost us the lock: if this opened and closed the database file itself, the
    // close would drop the locks SQLite holds for this process.
    EXPECT_FALSE(geopackage_written_elsewhere(gpkg));
    EXPECT_NE(run_sqlite_client(gpkg, "INSERT INTO notes VALUES ('theirs')"), "ok")
        << "another program wrote in the middle of our read";
    // Of the 3 rows one was read before the other program tried to write, so two remain and then
    // the cursor ends.
    EXPECT_TRUE(reading->NextFeature());
    EXPECT_TRUE(reading->NextFeature());
    EXPECT_FALSE(reading->NextFeature());
}

}  // namespace
}  // namespace gdb::test
