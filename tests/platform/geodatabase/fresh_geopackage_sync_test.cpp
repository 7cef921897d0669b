// A GeoPackage that holds no class writes its first output without syncing
// each step, and is synced when that output is saved: from then on every
// commit syncs, so that what was saved is never written over unsynced.
// The syncs are seen as the system calls that ask the disk for the file's
// data, whoever makes them (SQLite or the workspace).
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>

#include <gdal_priv.h>
#include <sqlite3.h>

#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/table.h"
#include "platform/geodatabase/workspace_core.h"
#include "platform/geodatabase/workspace_object.h"
#include "platform/geometry/interfaces.h"
#include "tests/platform/geodatabase/workspace_fixture.h"
#include "tests/platform/geometry/geometry_wkt.h"

namespace {

// Every file this process asked to reach the disk, by how often.
std::mutex synced_mutex;
// Keyed by the resolved path and guarded by `synced_mutex`. Counts only grow and are shared by the
// whole process, so a test compares against an earlier count or uses a file in its own new folder.
std::map<std::filesystem::path, int> synced_files;

// Finds the file behind a descriptor through its link in /proc/self/fd, which works for folders as
// well as files. A descriptor that cannot be resolved is left uncounted.
void note_sync(int fd)
{
    // readlink writes no terminating zero; the zeroed buffer and the length one short of its size
    // keep the text terminated.
    char link[PATH_MAX] = {};
    const std::string fd_path = "/proc/self/fd/" + std::to_string(fd);
    if (::readlink(fd_path.c_str(), link, sizeof link - 1) <= 0)
        return;
    const std::lock_guard lock(synced_mutex);
    ++synced_files[link];
}

// RTLD_NEXT skips the definition in this program and finds the following one in the search order.
// Calling the function by its plain name from the wrapper would call the wrapper again without
// end.
template <typename Call>
Call next_definition(const char* name)
{
    return reinterpret_cast<Call>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

// Seen here first, then passed on to the C library: the sync still happens.
extern "C" int fsync(int fd)
{
    // Looked up once, on the first call; the initialisation of a static local is safe when several
    // threads sync at the same time.
    static const auto real = next_definition<int (*)(int)>("fsync");
    note_sync(fd);
    return real(fd);
}

// Counted into the same map as fsync, so a test need not know which of the two calls a writer
// uses.
extern "C" int fdatasync(int fd)
{
    static const auto real = next_definition<int (*)(int)>("fdatasync");
    note_sync(fd);
    return real(fd);
}

namespace gdb::test {
namespace {

using velkor::test::from_wkt;

// The links in /proc hold resolved paths, so the name asked for is made canonical too; otherwise a
// temporary folder reached through a symbolic link would seem never synced. canonical throws when
// the file does not exist.
int syncs_of(const std::filesystem::path& file)
{
    const std::lock_guard lock(synced_mutex);
    const auto found = synced_files.find(std::filesystem::canonical(file));
    return found == synced_files.end() ? 0 : found->second;
}

// The connection's PRAGMA synchronous: 0 off, 2 full.
int synchronous_of(IWorkspace* workspace)
{
    WorkspaceCore* core = workspace_core_of(workspace);
    if (!core || !core->has_dataset())
        return -1;
    // The setting belongs to a connection, not to the file, so it must be read through the
    // driver's own handle; a second connection would report its own value.
    auto* db = static_cast<sqlite3*>(core->dataset().GetInternalHandle("SQLITE_HANDLE"));
    sqlite3_stmt* statement = nullptr;
    // Stays -1 when the query fails, which matches neither of the values the tests expect.
    int value = -1;
    if (db && sqlite3_prepare_v2(db, "PRAGMA main.synchronous", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        value = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    return value;
}

// Writes points with x from 0 to count - 1 and y 7: a count of 3 gives (0 7), (1 7) and (2 7). The
// one buffer is reused for each row. The closing Flush is what saves the rows when no edit session
// is open.
void insert_points(IFeatureClass* points, int count)
{
    IFeatureCursorPtr cursor = points->Insert(true);
    IFeatureBufferPtr buffer = points->CreateFeatureBuffer();
    for (int i = 0; i < count; ++i) {
        buffer->putref_Shape(from_wkt(("POINT (" + std::to_string(i) + " 7)").c_str()));
        cursor->InsertFeature(buffer);
    }
    cursor->Flush();
}

// Opens the GeoPackage again by its path. The tests call it after their own workspace has gone out
// of scope, so it counts what the file holds, not what a live connection remembers.
long count_rows(const std::filesystem::path& folder, const std::wstring& name)
{
    IWorkspacePtr workspace = factory_for(Kind::GeoPackage)->OpenFromFile(com::path_text(folder / "data.gpkg"));
    return IFeatureWorkspacePtr(workspace)->OpenFeatureClass(name)->FeatureCount(nullptr);
}

TEST(FreshGeoPackageSync, TheFirstOutputWritesUnsyncedAndItsFlushSyncsFromThenOn)
{
    velkor::test::TempDir dir;
    {
        IWorkspacePtr workspace = create_workspace(Kind::GeoPackage, dir.path());
        const std::filesystem::path file = dir.path() / "data.gpkg";
        EXPECT_EQ(synchronous_of(workspace), 0);
        IFeatureClassPtr points = create_feature_class(IFeatureWorkspacePtr(workspace), L"points", esriGeometryPoint);
        // Making the class is a step of the output, not its end.
        EXPECT_EQ(synchronous_of(workspace), 0);
        EXPECT_EQ(syncs_of(file), 0) << "the fresh file was synced before its output was saved";
        insert_points(points, 5);
        EXPECT_EQ(synchronous_of(workspace), 2);
        // Kept as a baseline: the second insert must raise the count above it, which shows that
        // syncing goes on after the first save.
        const int after_first = syncs_of(file);
        EXPECT_GT(after_first, 0) << "the saved output did not reach the disk";
        // Syncing a file does not by itself make its name in the folder durable; that takes a sync
        // of the folder.
        EXPECT_GT(syncs_of(dir.path()), 0) << "the new file's entry in its folder did not reach the disk";
        insert_points(points, 3);
        EXPECT_GT(syncs_of(file), after_first) << "a later commit did not reach the disk";
    }
    // 5 rows from the first insert and 3 from the second. The x values 0 to 2 occur twice, but
    // they are still separate rows.
    EXPECT_EQ(count_rows(dir.path(), L"points"), 8);
}

TEST(FreshGeoPackageSync, SavingAnEditSessionSyncsTheFile)
{
    velkor::test::TempDir dir;
    {
        IWorkspacePtr workspace = create_workspace(Kind::GeoPackage, dir.path());
        IFeatureClassPtr points = create_feature_class(IFeatureWorkspacePtr(workspace), L"points", esriGeometryPoint);
        IWorkspaceEditPtr edit(workspace);
        edit->StartEditing(false);
        // Ends with a Flush, which saved the output in the test above; inside the session it must
        // not count as the save.
        insert_points(points, 4);
        // Flushed rows of an open session are not saved yet.
        EXPECT_EQ(synchronous_of(workspace), 0);
        EXPECT_EQ(syncs_of(dir.path() / "data.gpkg"), 0);
        // The argument true keeps the edits, so this is where the output is saved and where
        // syncing must begin.
        edit->StopEditing(true);
        EXPECT_EQ(synchronous_of(workspace), 2);
        EXPECT_GT(syncs_of(dir.path() / "data.gpkg"), 0) << "the saved session did not reach the disk";
    }
    EXPECT_EQ(count_rows(dir.path(), L"points"), 4);
}

TEST(FreshGeoPackageSync, AGeoPackageHoldingAClassSyncsEveryCommit)
{
    velkor::test::TempDir dir;
    {
        IWorkspacePtr workspace = create_workspace(Kind::GeoPackage, dir.path());
        // The table is made in an inner scope so that its workspace is released before the file is
        // opened again with a class already in it.
        create_note_table(IFeatureWorkspacePtr(workspace), L"notes");
    }
    IWorkspacePtr workspace = factory_for(Kind::GeoPackage)->OpenFromFile(com::path_text(dir.path() / "data.gpkg"));
    EXPECT_EQ(synchronous_of(workspace), 2);
    // Writing the notes table may already have synced the file, so growth is measured from here
    // and not from zero.
    const int before = syncs_of(dir.path() / "data.gpkg");
    IFeatureClassPtr points = create_feature_class(IFeatureWorkspacePtr(workspace), L"points", esriGeometryPoint);
    EXPECT_EQ(synchronous_of(workspace), 2);
    EXPECT_GT(syncs_of(dir.path() / "data.gpkg"), before) << "making a class beside another did not reach the disk";
}

TEST(FreshGeoPackageSync, AGeoPackageHoldingATableOfItsOwnSyncsEveryCommit)
{
    velkor::test::TempDir dir;
    // The returned workspace is not kept, so it is released at the end of this statement, before
    // SQLite opens the file directly.
    create_workspace(Kind::GeoPackage, dir.path());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path() / "data.gpkg").c_str(), &db), SQLITE_OK);
    // Plain SQL creates the table without registering it in the GeoPackage's own tables. The
    // workspace must still treat the file as holding data and sync from the start.
    EXPECT_EQ(sqlite3_exec(db, "CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('kept')", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    IWorkspacePtr workspace = factory_for(Kind::GeoPackage)->OpenFromFile(com::path_text(dir.path() / "data.gpkg"));
    EXPECT_EQ(synchronous_of(workspace), 2);
    const int before = syncs_of(dir.path() / "data.gpkg");
    create_feature_class(IFeatureWorkspacePtr(workspace), L"points", esriGeometryPoint);
    EXPECT_GT(syncs_of(dir.path() / "data.gpkg"), before)
        << "a commit beside the user's own table did not reach the disk";
}

}  // namespace
}  // namespace gdb::test
