/*
 * Drives the workspace factories through creating, recognising, opening and refusing workspaces,
 * against real files in a temporary folder. A good open is judged by object identity, class ID and
 * type, a failed one by the code or words of the _com_error thrown and often by an unchanged entry
 * count. Two tests play another program: they release their own workspace first, then lock or
 * damage its files and open it again. The busy wait comes from an environment variable, which has
 * to be set before the open that uses it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sqlite3.h>

#include "platform/com/com_error.h"
#include "platform/geodatabase/safety/geopackage_busy_wait.h"
#include "tests/support/scoped_env.h"
#include "tests/platform/geodatabase/workspace_fixture.h"

namespace gdb::test {
namespace {

namespace fs = std::filesystem;

// Counts what lies directly in the folder, so a file geodatabase, itself a folder, counts as one
// however much it holds. A folder that does not exist makes the iterator throw rather than give
// zero.
std::size_t entries(const fs::path& folder)
{
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

class WorkspaceKinds : public ::testing::TestWithParam<Kind> {};

TEST_P(WorkspaceKinds, CreateOpenAndIdentity)
{
    velkor::test::TempDir dir;
    IWorkspacePtr workspace = create_workspace(GetParam(), dir.path());
    ASSERT_TRUE(workspace);
    EXPECT_TRUE(fs::exists(workspace->PathName()));
    EXPECT_EQ(workspace->WorkspaceFactory()->GetClassID(), factory_for(GetParam())->GetClassID());
    EXPECT_EQ(workspace->Type(), GetParam() == Kind::Shapefile ? esriFileSystemWorkspace : esriLocalDatabaseWorkspace);
    // The same folder or file opens as the same object, also by "\" paths.
    std::wstring backslashed = workspace->PathName();
    for (auto& c : backslashed)
        if (c == L'/')
            c = L'\\';
    // `workspace` is still held here, so the second open can find the live object; the comparison
    // then shows one shared object and not two with the same path.
    IWorkspacePtr again = factory_for(GetParam())->OpenFromFile(backslashed);
    EXPECT_TRUE(again == workspace);
    // Asking for an interface the object lacks leaves the pointer null, which is how a shapefile
    // workspace shows that it cannot be edited through IWorkspaceEdit.
    EXPECT_EQ(bool(IWorkspaceEditPtr(workspace)), GetParam() != Kind::Shapefile);
}

INSTANTIATE_TEST_SUITE_P(All, WorkspaceKinds, ::testing::Values(Kind::FileGdb, Kind::Shapefile, Kind::GeoPackage),
                         [](const auto& info) { return std::string(kind_name(info.param)); });

TEST(Workspace, OpenOrderKindsAcceptOnlyTheirOwnPaths)
{
    velkor::test::TempDir dir;
    IWorkspacePtr gdb = create_workspace(Kind::FileGdb, dir.path());
    IWorkspacePtr gpkg = create_workspace(Kind::GeoPackage, dir.path());
    EXPECT_TRUE(new_file_gdb_workspace_factory()->IsWorkspace(gdb->PathName()));
    // The folder that holds a file geodatabase is not one itself, while the shapefile factory
    // takes that same folder though no shapefile is in it.
    EXPECT_FALSE(new_file_gdb_workspace_factory()->IsWorkspace(dir.path().wstring()));
    EXPECT_TRUE(new_shapefile_workspace_factory()->IsWorkspace(dir.path().wstring()));
    EXPECT_TRUE(new_access_workspace_factory()->IsWorkspace(gpkg->PathName()));
    EXPECT_FALSE(new_access_workspace_factory()->IsWorkspace(gdb->PathName()));
    EXPECT_FALSE(new_sde_workspace_factory()->IsWorkspace(dir.path().wstring()));
    // An empty folder opens as a shapefile workspace.
    fs::create_directory(dir / "empty");
    IWorkspacePtr empty = new_shapefile_workspace_factory()->OpenFromFile((dir / "empty").wstring());
    EXPECT_EQ(IDatasetPtr(empty)->Name(), L"empty");
    EXPECT_EQ(entries(dir / "empty"), 0u);
}

// One path that must not open. `make` puts whatever the case needs into the given folder and
// returns the path to try, which in the two missing cases is not created; `words` is only a part
// of the expected description.
struct BadOpen {
    const char* name;
    Kind kind;
    std::function<fs::path(const fs::path&)> make;
    HRESULT code;
    const wchar_t* words;
};

TEST(Workspace, BadPathsGiveClearErrorsAndLeaveNothing)
{
    const std::vector<BadOpen> cases = {
        {"missing gpkg", Kind::GeoPackage, [](const fs::path& d) { return d / "none.gpkg"; }, STG_E_FILENOTFOUND,
         L"does not exist"},
        {"missing folder", Kind::Shapefile, [](const fs::path& d) { return d / "none"; }, STG_E_FILENOTFOUND,
         L"does not exist"},
        {"text as gpkg", Kind::GeoPackage,
         [](const fs::path& d) {
             std::ofstream(d / "notes.gpkg") << "not a database\n";
             return d / "notes.gpkg";
         },
         E_INVALIDARG, L"is not a personal geodatabase"},
        {"folder as gdb", Kind::FileGdb,
         [](const fs::path& d) {
             // The extension is right but the folder is empty, so the refusal has to come from
             // looking at the contents.
             fs::create_directory(d / "plain.gdb");
             return d / "plain.gdb";
         },
         E_INVALIDARG, L"is not a file geodatabase"},
        {"file as folder", Kind::Shapefile,
         [](const fs::path& d) {
             std::ofstream(d / "file.txt") << "x";
             return d / "file.txt";
         },
         E_INVALIDARG, L"is not a shapefile folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        velkor::test::TempDir dir;
        const fs::path path = c.make(dir.path());
        // Counted after `make`, which may itself add an entry: the text file gives 1 here, a
        // missing one 0, and the failed open must leave that number as it was.
        const std::size_t before = entries(dir.path());
        try {
            factory_for(c.kind)->OpenFromFile(path.wstring());
            ADD_FAILURE() << "opened";
        } catch (const _com_error& e) {
            EXPECT_EQ(e.Error(), c.code);
            EXPECT_NE(e.Description().find(c.words), std::wstring::npos)
                << std::string(e.Description().begin(), e.Description().end());
            EXPECT_NE(e.Description().find(path.filename().wstring()), std::wstring::npos);
        }
        EXPECT_EQ(entries(dir.path()), before);
    }
}

// A holder that hangs is told from a slow one by a wait of a minute; the
// tests about the wait shorten it.
TEST(Workspace, AGeoPackageBusyWaitIsAMinuteUnlessSetOtherwise)
{
    using std::chrono::milliseconds;
    // Only a usable positive number changes the wait: "0.5" gives 500 ms and the text "0.5
    // seconds", while zero, a negative number, a word and 1e9 fall back to 60000 ms.
    const struct {
        const char* setting;
        milliseconds wait;
        const wchar_t* text;
    } cases[] = {
        {"", milliseconds(60000), L"60 seconds"},
        {"0.5", milliseconds(500), L"0.5 seconds"},
        {"120", milliseconds(120000), L"120 seconds"},
        {"0", milliseconds(60000), L"60 seconds"},
        {"-3", milliseconds(60000), L"60 seconds"},
        {"soon", milliseconds(60000), L"60 seconds"},
        {"1e9", milliseconds(60000), L"60 seconds"},
    };
    for (const auto& c : cases) {
        // The rows can expect different waits only because geopackage_busy_wait looks at the
        // variable on each call instead of keeping its first answer.
        const velkor::test::ScopedEnv setting("VELKOR_BUSY_WAIT_SECONDS", c.setting);
        EXPECT_EQ(geopackage_busy_wait(), c.wait) << c.setting;
        EXPECT_EQ(busy_wait_text(geopackage_busy_wait()), c.text) << c.setting;
    }
}

TEST(Workspace, LockedGeoPackageGivesALockError)
{
    // The open below waits this long for the lock before it gives up; at the default it would hold
    // the test for a minute.
    const velkor::test::ScopedEnv short_wait("VELKOR_BUSY_WAIT_SECONDS", "0.2");
    velkor::test::TempDir dir;
    std::wstring path;
    {
        // The inner block lets go of the workspace, so that its own connection does not stand in
        // the way of the exclusive lock taken below.
        IWorkspacePtr created = create_workspace(Kind::GeoPackage, dir.path());
        path = created->PathName();
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(fs::path(path).string().c_str(), &other), SQLITE_OK);
    // EXCLUSIVE takes the lock at once, where a plain BEGIN would put it off until a statement
    // needs it and leave the file open to others.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    const std::size_t before = entries(dir.path());
    try {
        new_access_workspace_factory()->OpenFromFile(path);
        ADD_FAILURE() << "opened a locked file";
    } catch (const _com_error& e) {
        EXPECT_EQ(e.Error(), STG_E_LOCKVIOLATION);
        EXPECT_NE(e.Description().find(L"locked"), std::wstring::npos);
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(entries(dir.path()), before);
}

// A class whose row index another program removed or cut short: its
// searches and counts name the file and what is wrong with it.
TEST(Workspace, AFileGeodatabaseClassWithADamagedRowIndexSaysWhichFileAndHow)
{
    // Each `problem` starts with the quote that closes the file's name in the message. The lengths
    // 10 and 20 lie on either side of the header's end, hence the two different texts.
    const struct {
        const char* name;
        void (*damage)(const fs::path& offsets);
        const wchar_t* problem;
    } cases[] = {
        {"removed", [](const fs::path& offsets) { fs::remove(offsets); }, L"' is missing"},
        {"cut in its header", [](const fs::path& offsets) { fs::resize_file(offsets, 10); },
         L"' is cut short within its header"},
        {"cut after its header", [](const fs::path& offsets) { fs::resize_file(offsets, 20); }, L"' is cut short: '"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        velkor::test::TempDir dir;
        fs::path gdb;
        {
            // Table, cursor and workspace are released at the end of this block, so the files are
            // damaged with none of these objects holding them.
            IFeatureWorkspacePtr workspace = create_workspace(Kind::FileGdb, dir.path());
            gdb = IWorkspacePtr(workspace)->PathName();
            ITablePtr notes = create_note_table(workspace, L"notes");
            ICursorPtr insert = notes->Insert(false);
            insert->InsertRow(notes->CreateRowBuffer());
            insert->Flush();
        }
        // The class made last has the highest number.
        fs::path offsets;
        // Names are compared as text, which follows the number as long as they have one length.
        // `offsets` starts empty and an empty name sorts before any other, so the first match is
        // taken.
        for (const auto& entry : fs::directory_iterator(gdb))
            if (entry.path().extension() == ".gdbtablx" && entry.path().filename() > offsets.filename())
                offsets = entry.path();
        ASSERT_FALSE(offsets.empty());
        c.damage(offsets);

        // Outside the try block: opening the workspace and the table must still succeed, and the
        // damage may show only when rows are read or counted.
        ITablePtr notes =
            IFeatureWorkspacePtr(factory_for(Kind::FileGdb)->OpenFromFile(gdb.wstring()))->OpenTable(L"notes");
        for (const bool count : {false, true}) {
            SCOPED_TRACE(count ? "count" : "search");
            try {
                if (count)
                    notes->RowCount(nullptr);
                else
                    notes->Search(nullptr, false)->NextRow();
                ADD_FAILURE() << "read a class with a damaged row index";
            } catch (const _com_error& e) {
                const std::wstring text(e.Description());
                EXPECT_NE(text.find(L"its row index '" + offsets.filename().wstring() + c.problem), std::wstring::npos)
                    << std::string(text.begin(), text.end());
            }
        }
    }
}

TEST(Workspace, CreateRefusesAnExistingWorkspace)
{
    velkor::test::TempDir dir;
    create_workspace(Kind::GeoPackage, dir.path());
    EXPECT_THROW(new_access_workspace_factory()->Create(dir.path().wstring(), L"data"), _com_error);
    // The name climbs out of the folder it is given with, so it has to be refused rather than
    // followed.
    EXPECT_THROW(new_file_gdb_workspace_factory()->Create(dir.path().wstring(), L"../escape"), _com_error);
}

}  // namespace
}  // namespace gdb::test
