// A GeoPackage that a killed run of ours was writing is rolled back by the
// next start, so that readers that may not write can open it again.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

#include <gdal_priv.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

#include "platform/com/com_error.h"
#include "platform/com/path_text.h"
#include "platform/com/text_encoding.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/row.h"
#include "platform/geodatabase/safety/write_record.h"
#include "tests/faults/faulty_child.h"
#include "tests/platform/geodatabase/workspace_fixture.h"
#include "tests/support/rename_shim.h"
#include "tests/support/scoped_env.h"

namespace gdb::test {
namespace {

namespace fs = std::filesystem;

void add_rows(IFeatureClass* feature_class, int count)
{
    IFeatureCursorPtr cursor = feature_class->Insert(true);
    IFeatureBufferPtr buffer = feature_class->CreateFeatureBuffer();
    for (int i = 0; i < count; ++i)
        cursor->InsertFeature(buffer);
    cursor->Flush();
}

// What a reader that may not write finds: the row count of "roads", or
// SQLite's refusal.
std::string read_only_rows(const fs::path& gpkg)
{
    sqlite3* db = nullptr;
    const std::string uri = "file:" + gpkg.string() + "?mode=ro";
    std::string found;
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM roads", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            found = std::to_string(sqlite3_column_int(statement, 0)) + " rows";
        sqlite3_finalize(statement);
    }
    if (found.empty())
        found = sqlite3_errmsg(db);
    sqlite3_close(db);
    return found;
}

TEST(WriteRecord, AGeoPackageAKilledRunWasWritingIsRolledBackAtTheNextStart)
{
    velkor::test::TempDir dir;
    velkor::test::TempDir home;
    const velkor::test::ScopedEnv registry("VELKOR_REGISTRY_DIR", (home / "registry").string());
    IWorkspacePtr workspace = create_workspace(Kind::GeoPackage, dir.path());
    const fs::path gpkg = com::to_path(workspace->PathName());
    add_rows(create_feature_class(IFeatureWorkspacePtr(workspace), L"roads", esriGeometryPoint), 2);
    workspace = nullptr;

    // Killed while its save removes the journal that undoes it: the file
    // holds the new rows, the journal the old ones.
    auto child = faults::test::Child::function(
        [&] {
            IWorkspacePtr opened = new_access_workspace_factory()->OpenFromFile(com::path_text(gpkg));
            IWorkspaceEditPtr edit(opened);
            edit->StartEditing(false);
            add_rows(IFeatureWorkspacePtr(opened)->OpenFeatureClass(L"roads"), 500);
            velkor::test::RenameShim::watch({dir.path()});
            velkor::test::RenameShim::kill_before_call(1);
            edit->StopEditing(true);
            return 0;
            return 0;
        },
        {});
    ASSERT_EQ(child.wait().signal, SIGKILL);
    ASSERT_TRUE(fs::exists(gpkg.string() + "-journal"));
    ASSERT_NE(read_only_rows(gpkg), "2 rows");

    const std::vector<std::wstring> notes = finish_interrupted_writes();

    EXPECT_FALSE(fs::exists(gpkg.string() + "-journal"));
    EXPECT_EQ(read_only_rows(gpkg), "2 rows");
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find(L"was rolled back"), std::wstring::npos) << com::utf8_from_wide(notes[0]);
    EXPECT_TRUE(fs::is_empty(home / "registry" / "writes"));
    // Nothing is left for a second start to do or say.
    EXPECT_TRUE(finish_interrupted_writes().empty());
}

// A save whose journal cannot be removed fails, and the run that lives on
// and closes the GeoPackage leaves its record: the next start rolls the
// journal back, so that readers that may not write can open it again.
TEST(WriteRecord, AJournalASaveCouldNotRemoveIsRolledBackAtTheNextStart)
{
    velkor::test::TempDir dir;
    velkor::test::TempDir home;
    const velkor::test::ScopedEnv registry("VELKOR_REGISTRY_DIR", (home / "registry").string());
    IWorkspacePtr workspace = create_workspace(Kind::GeoPackage, dir.path());
    const fs::path gpkg = com::to_path(workspace->PathName());
    add_rows(create_feature_class(IFeatureWorkspacePtr(workspace), L"roads", esriGeometryPoint), 2);
    workspace = nullptr;

    auto child = faults::test::Child::function(
        [&] {
            IWorkspacePtr opened = new_access_workspace_factory()->OpenFromFile(com::path_text(gpkg));
            IWorkspaceEditPtr edit(opened);
            edit->StartEditing(false);
            add_rows(IFeatureWorkspacePtr(opened)->OpenFeatureClass(L"roads"), 500);
            velkor::test::RenameShim::watch({dir.path()});
            velkor::test::RenameShim::fail_call(1, EIO);
            try {
                edit->StopEditing(true);
            } catch (const _com_error&) {
                return 1;
            }
            return 0;
        },
        {});
    ASSERT_EQ(child.wait().exit_code, 1);
    ASSERT_TRUE(fs::exists(gpkg.string() + "-journal"));
    ASSERT_NE(read_only_rows(gpkg), "2 rows");

    const std::vector<std::wstring> notes = finish_interrupted_writes();

    EXPECT_FALSE(fs::exists(gpkg.string() + "-journal"));
    EXPECT_EQ(read_only_rows(gpkg), "2 rows");
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find(L"was rolled back"), std::wstring::npos) << com::utf8_from_wide(notes[0]);
    EXPECT_TRUE(fs::is_empty(home / "registry" / "writes"));
}

// A GeoPackage with a hot journal, as a run of the user's killed mid-save
// leaves it.
fs::path geopackage_with_hot_journal(const fs::path& folder, const fs::path& users_registry)
{
    IWorkspacePtr workspace = create_workspace(Kind::GeoPackage, folder);
    const fs::path gpkg = com::to_path(workspace->PathName());
    add_rows(create_feature_class(IFeatureWorkspacePtr(workspace), L"roads", esriGeometryPoint), 2);
    workspace = nullptr;
    auto child = faults::test::Child::function(
        [&] {
            // Another program's, as far as this registry knows.
            ::setenv("VELKOR_REGISTRY_DIR", users_registry.c_str(), 1);
            IWorkspacePtr opened = new_access_workspace_factory()->OpenFromFile(com::path_text(gpkg));
            IWorkspaceEditPtr edit(opened);
            edit->StartEditing(false);
            add_rows(IFeatureWorkspacePtr(opened)->OpenFeatureClass(L"roads"), 500);
            velkor::test::RenameShim::watch({folder});
            velkor::test::RenameShim::kill_before_call(1);
            edit->StopEditing(true);
            return 0;
        },
        {});
    child.wait();
    return gpkg;
}

// Records of writes that no run of ours made for these files, planted or
// from an older version: each names a file of the user's, and the start
// leaves every one of them as it is.
TEST(WriteRecord, APlantedRecordLeavesTheUsersFilesAsTheyAre)
{
    velkor::test::TempDir dir;
    velkor::test::TempDir home;
    const velkor::test::ScopedEnv registry("VELKOR_REGISTRY_DIR", (home / "registry").string());
    const fs::path gpkg = geopackage_with_hot_journal(dir.path(), home / "elsewhere");
    ASSERT_TRUE(fs::exists(gpkg.string() + "-journal"));
    std::ofstream(dir / "notes.tmp") << "the user's notes";
    std::ofstream(dir / "vks0123456789abcdef.tmp") << "the user's too";
    const auto before = faults::test::folder_bytes(dir.path());
    const std::string head = "host=" + [] {
        char name[256] = {};
        ::gethostname(name, sizeof name - 1);
        return std::string(name);
    }() + "\n";
    const struct {
        const char* name;
        std::string text;
    } records[] = {
        {"temporary", head + "kind=temporary\nfile=" + (dir / "notes.tmp").string() + "\nend\n"},
        {"temporary_of_another_run", head + "kind=temporary\nfile=" + (dir / "vks0123456789abcdef.tmp").string() +
                                         "\nrun=fedcba9876543210\nend\n"},
        {"geopackage", head + "kind=geopackage\nfile=" + gpkg.string() + "\nend\n"},
        {"geopackage_of_another_file",
         head + "kind=geopackage\nfile=" + gpkg.string() + "\nidentity=1 2 3 4 5\nend\n"},
    };
    const fs::path writes = home / "registry" / "writes";
    fs::create_directories(writes);
    for (const auto& record : records)
        std::ofstream(writes / (std::string(record.name) + ".write")) << record.text;

    const auto notes = finish_interrupted_writes();
    EXPECT_EQ(faults::test::folder_bytes(dir.path()), before);
    for (const auto& note : notes) {
        EXPECT_EQ(note.find(L"rolled back"), std::wstring::npos) << com::utf8_from_wide(note);
        EXPECT_EQ(note.find(L"was removed"), std::wstring::npos) << com::utf8_from_wide(note);
    }
}

// A run that lives holds its record: a start leaves its file alone, and the
// record goes with the run's workspace.
TEST(WriteRecord, AGeoPackageOfARunThatLivesIsLeftAlone)
{
    velkor::test::TempDir dir;
    const velkor::test::ScopedEnv registry("VELKOR_REGISTRY_DIR", (dir / "registry").string());
    IWorkspacePtr workspace = create_workspace(Kind::GeoPackage, dir.path());
    IFeatureClassPtr roads = create_feature_class(IFeatureWorkspacePtr(workspace), L"roads", esriGeometryPoint);
    IWorkspaceEditPtr(workspace)->StartEditing(false);
    add_rows(roads, 500);
    ASSERT_FALSE(fs::is_empty(dir / "registry" / "writes"));

    EXPECT_TRUE(finish_interrupted_writes().empty());
    IWorkspaceEditPtr(workspace)->StopEditing(true);
    EXPECT_EQ(roads->FeatureCount(nullptr), 500);
    roads = nullptr;
    workspace = nullptr;
    EXPECT_TRUE(fs::is_empty(dir / "registry" / "writes"));
}

}  // namespace
}  // namespace gdb::test
