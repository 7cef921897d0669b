// Saves of edits into a shapefile folder meeting another writer: a second
// session saving the same shapefile, or another program writing it, while
// the save runs. Either the other writer's change stands and the save is
// refused, or the save's; never both reported saved with one lost.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>

#include "platform/com/com_error.h"
#include "platform/com/text_encoding.h"
#include "platform/geodatabase/desktop_edit_session.h"
#include "platform/geodatabase/row.h"
#include "platform/geodatabase/table.h"
#include "platform/geodatabase/workspace_factory.h"
#include "tests/faults/fault_fixture.h"
#include "tests/support/rename_shim.h"
#include "tests/support/scoped_tmpdir.h"

namespace faults::test {
namespace {

namespace fs = std::filesystem;

class ConcurrentSave : public FaultTest {
protected:
    fs::path folder() const { return dir_ / "data"; }
    fs::path saves() const { return registry() / "edit-saves"; }
    fs::path marker(const std::string& name) const { return dir_ / (name + ".marker"); }

    void SetUp() override
    {
        fs::create_directories(folder());
        gp::test::write_layer(folder(), {"roads.shp",
                                         wkbPoint,
                                         {{"label", OFTString}},
                                         {{"POINT (1 1)", "a"}, {"POINT (2 2)", "b"}, {"POINT (3 3)", "c"}},
                                         4326});
    }

    static void mark(const fs::path& path) { std::ofstream(path) << "x"; }

    // The labels of the roads in order, as GDAL reads them.
    std::string labels() const
    {
        std::string text;
        for (const auto& road : gp::test::read_layer(folder(), "roads.shp").features)
            text += road.values.at("label");
        return text;
    }

    // In a child: a session that deletes road `row` once `ready` exists,
    // marks `edited`, and saves once `go` exists; `before_first_record`
    // runs when the save first renames in the folder of records. Exits 0
    // when saved; the text of a refused edit or save goes to `report`.
    Child session_deleting(int row, const fs::path& ready, const fs::path& edited, const fs::path& go,
                           const fs::path& report, std::function<void()> before_first_record = nullptr)
    {
        return Child::function(
            [=, this] {
                const velkor::test::ScopedTmpdir scratch(dir_.path());
                if (!ready.empty() && !wait_until([&] { return fs::exists(ready); }))
                    return 2;
                IWorkspacePtr workspace = gdb::new_shapefile_workspace_factory()->OpenFromFile(folder().wstring());
                ITablePtr roads = IFeatureWorkspacePtr(workspace)->OpenTable(L"roads");
                IWorkspaceEditPtr session = gdb::desktop_edit_session(workspace);
                session->StartEditing(false);
                session->StartEditOperation();
                try {
                    roads->GetRow(row)->Delete();
                } catch (const _com_error& error) {
                    std::ofstream(report) << com::utf8_from_wide(error.Description());
                    return 1;
                }
                session->StopEditOperation();
                mark(edited);
                if (!go.empty() && !wait_until([&] { return fs::exists(go); }))
                    return 2;
                if (before_first_record) {
                    velkor::test::RenameShim::watch({saves()});
                    velkor::test::RenameShim::before_call(1, before_first_record);
                }
                try {
                    session->StopEditing(true);
                } catch (const _com_error& error) {
                    std::ofstream(report) << com::utf8_from_wide(error.Description());
                    return 1;
                }
                return 0;
            },
            {});
    }

    // No file of a save is left in the folder, and no record of one.
    void expect_nothing_left()
    {
        for (const auto& entry : fs::directory_iterator(folder()))
            EXPECT_TRUE(entry.path().extension() != ".tmp") << entry.path();
        EXPECT_TRUE(!fs::exists(saves()) || fs::is_empty(saves()));
    }
};

// One session holds an edit of the roads; a second session's first edit of
// them is refused at once, before it has anything to lose, and the first
// one's save goes through. Both edits were made, and the second save was
// refused: its edits were lost.
TEST_F(ConcurrentSave, ASecondSessionIsRefusedItsFirstEditOfAShapefileAnotherSessionHoldsEditsOf)
{
    register_tools();
    const fs::path go = marker("go");
    Child first = session_deleting(0, {}, marker("first-edited"), go, marker("first-report"));
    ASSERT_TRUE(wait_until([&] { return fs::exists(marker("first-edited")); }));
    Child second = session_deleting(2, {}, marker("second-edited"), {}, marker("second-report"));
    const Finished second_end = second.wait();
    EXPECT_NE(second_end.exit_code, 0);
    EXPECT_FALSE(fs::exists(marker("second-edited")));
    EXPECT_NE(file_bytes(marker("second-report")).find("is being edited in another edit session"), std::string::npos)
        << file_bytes(marker("second-report"));
    mark(go);
    const Finished first_end = first.wait();
    EXPECT_EQ(first_end.exit_code, 0) << file_bytes(marker("first-report"));
    EXPECT_EQ(labels(), "bc");
    expect_nothing_left();
}

// A tool of another process asked to replace a shapefile that a desktop
// session has changed is refused, and the session's save goes through.
TEST_F(ConcurrentSave, AToolOfAnotherProcessDoesNotReplaceAShapefileASessionChanged)
{
    register_tools();
    fs::create_directories(dir_ / "in");
    write_parts(dir_.path(), "in/parts.shp", 3);
    const fs::path go = marker("go");
    Child session = session_deleting(0, {}, marker("edited"), go, marker("report"));
    ASSERT_TRUE(wait_until([&] { return fs::exists(marker("edited")); }));
    const auto before = folder_bytes(folder());
    // The session's scratch folder is where the tool looks.
    const velkor::test::ScopedTmpdir scratch(dir_.path());
    const Finished tool = velkorgp(
        {"run", "VelkorPro_Multipart2Singlepart", "--overwrite", at("in/parts.shp"), (folder() / "roads.shp").string()});
    EXPECT_EQ(tool.exit_code, 1) << tool.out << tool.err;
    EXPECT_NE((tool.out + tool.err).find("is being edited"), std::string::npos) << tool.out << tool.err;
    EXPECT_TRUE(folder_bytes(folder()) == before);
    mark(go);
    const Finished saved = session.wait();
    EXPECT_EQ(saved.exit_code, 0) << file_bytes(marker("report"));
    EXPECT_EQ(labels(), "bc");
    expect_nothing_left();
}

// Another program rewrites a value of the table after the save's first
// check and before it puts its files in place.
TEST_F(ConcurrentSave, AChangeByAnotherProgramDuringTheSaveIsKept)
{
    register_tools();
    const fs::path dbf = folder() / "roads.dbf";
    Child session = session_deleting(0, {}, marker("edited"), {}, marker("report"), [&] {
        std::string bytes = file_bytes(dbf);
        bytes[bytes.rfind('c')] = 'z';
        std::ofstream(dbf, std::ios::binary | std::ios::in) << bytes;
    });
    const Finished ended = session.wait();
    EXPECT_EQ(ended.exit_code, 1);
    EXPECT_NE(file_bytes(marker("report")).find("was changed by another program"), std::string::npos)
        << file_bytes(marker("report"));
    EXPECT_EQ(labels(), "abz");
    expect_nothing_left();
}

// A session killed with its copies made leaves its scratch folder; the next
// start removes it, and leaves the folder of a session still open.
TEST_F(ConcurrentSave, AStartRemovesTheScratchCopiesOfKilledSessionsOnly)
{
    register_tools();
    const fs::path scratch = dir_ / "scratch";
    fs::create_directories(scratch);
    const velkor::test::ScopedTmpdir in_scratch(scratch);
    const auto scratch_folders = [&] {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(scratch))
            if (entry.path().filename().string().starts_with("velkor-edit-"))
                found.push_back(entry.path());
        return found;
    };
    Child killed = Child::function(
        [&] {
            IWorkspacePtr workspace = gdb::new_shapefile_workspace_factory()->OpenFromFile(folder().wstring());
            ITablePtr roads = IFeatureWorkspacePtr(workspace)->OpenTable(L"roads");
            IWorkspaceEditPtr session = gdb::desktop_edit_session(workspace);
            session->StartEditing(false);
            session->StartEditOperation();
            roads->GetRow(1)->Delete();
            session->StopEditOperation();
            mark(marker("edited"));
            std::this_thread::sleep_for(std::chrono::minutes(2));
            return 0;
        },
        {});
    ASSERT_TRUE(wait_until([&] { return fs::exists(marker("edited")); }));
    killed.kill_now();
    ASSERT_EQ(scratch_folders().size(), 1u);
    const fs::path left = scratch_folders().front();

    IWorkspacePtr workspace = gdb::new_shapefile_workspace_factory()->OpenFromFile(folder().wstring());
    ITablePtr roads = IFeatureWorkspacePtr(workspace)->OpenTable(L"roads");
    IWorkspaceEditPtr live = gdb::desktop_edit_session(workspace);
    live->StartEditing(false);
    live->StartEditOperation();
    roads->GetRow(2)->Delete();
    live->StopEditOperation();
    ASSERT_EQ(scratch_folders().size(), 2u);

    for (const bool map : {false, true}) {
        const Finished started = map ? velkormap({"--screenshot", (logs() / "roads.png").string(),
                                                  (folder() / "roads.shp").string()})
                                     : velkorgp({"list"});
        EXPECT_EQ(started.exit_code, 0) << started.err;
        const std::vector<fs::path> now = scratch_folders();
        ASSERT_EQ(now.size(), 1u);
        EXPECT_NE(now.front(), left);
    }
    live->StopEditing(false);
    EXPECT_TRUE(scratch_folders().empty());
}

}  // namespace
}  // namespace faults::test
