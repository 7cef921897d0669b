// An edit session's save of two shapefiles killed at each of its renames
// and removals (a real SIGKILL at that step): the next start of velkormap
// or velkorgp leaves every table wholly as it was before the save, or,
// once the save stood, wholly as saved, and no file of the save behind.
#include <gtest/gtest.h>
#include <signal.h>

#include <map>
#include <sstream>

#include "platform/com/com_error.h"
#include "platform/com/path_text.h"
#include "platform/com/text_encoding.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/desktop_edit_session.h"
#include "platform/geodatabase/row.h"
#include "platform/geodatabase/table.h"
#include "platform/geodatabase/workspace_factory.h"
#include "tests/faults/fault_fixture.h"
#include "tests/support/ogrinfo.h"
#include "tests/support/rename_shim.h"
#include "tests/support/scoped_tmpdir.h"

namespace faults::test {
namespace {

namespace fs = std::filesystem;
using velkor::test::ogrinfo_feature_counts;

using Bytes = std::vector<std::pair<std::string, std::string>>;

std::string names_of(const Bytes& files)
{
    std::string names;
    for (const auto& [name, bytes] : files)
        names += name + " ";
    return names;
}

// The names of the save records in `folder`, drafts aside.
std::string records_in(const fs::path& folder)
{
    std::string names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.path().extension() != ".draft")
            names += entry.path().filename().string() + " ";
    return names;
}

// Whether the file system swaps two files in one step (RENAME_EXCHANGE).
class KilledSessionSave : public FaultTest, public ::testing::WithParamInterface<bool> {
protected:
    fs::path saves() const { return registry() / "edit-saves"; }

    // A point shapefile of three roads and a table of four items.
    fs::path make_folder(const std::string& name)
    {
        fs::create_directories(dir_ / name);
        gp::test::write_layer(dir_ / name,
                              {"roads.shp",
                               wkbPoint,
                               {{"label", OFTString}},
                               {{"POINT (1 1)", "a"}, {"POINT (2 2)", "b"}, {"POINT (3 3)", "c"}},
                               4326});
        gp::test::write_layer(
            dir_ / name, {"items.shp", wkbNone, {{"value", OFTInteger}}, {{"", "1"}, {"", "2"}, {"", "3"}, {"", "4"}}});
        return dir_ / name;
    }

    // In a child: a session that deletes a road, relabels another and adds
    // two items, then saves, killed before the `kill_before`-th counted
    // call (never with 0). Reports the counted calls of the save.
    std::pair<std::string, Finished> save_in_child(const fs::path& folder, bool swaps, int kill_before)
    {
        return report_of_child(
            [&] {
                const velkor::test::ScopedTmpdir scratch(dir_.path());
                IWorkspacePtr workspace = gdb::new_shapefile_workspace_factory()->OpenFromFile(folder.wstring());
                IFeatureWorkspacePtr features(workspace);
                ITablePtr roads = features->OpenTable(L"roads");
                ITablePtr items = features->OpenTable(L"items");
                IWorkspaceEditPtr session = gdb::desktop_edit_session(workspace);
                session->StartEditing(false);
                session->StartEditOperation();
                roads->GetRow(0)->Delete();
                IRowPtr road = roads->GetRow(2);
                road->put_Value(roads->FindField(L"label"), VARIANT(std::wstring(L"z")));
                road->Store();
                for (const std::int32_t value : {5, 6}) {
                    IRowPtr item = items->CreateRow();
                    item->put_Value(items->FindField(L"value"), VARIANT(value));
                    item->Store();
                }
                session->StopEditOperation();
                velkor::test::RenameShim::watch({folder, saves()});
                if (!swaps)
                    velkor::test::RenameShim::refuse_exchange();
                velkor::test::RenameShim::kill_before_call(kill_before);
                try {
                    session->StopEditing(true);
                } catch (const _com_error& error) {
                    return "failed: " + com::utf8_from_wide(error.Description());
                }
                std::string paths;
                for (const auto& path : velkor::test::RenameShim::paths())
                    paths += path + "\n";
                return paths;
            },
            {});
    }

    // The next start of both programs, `map_first` or velkorgp first.
    void start_both(bool map_first, const fs::path& folder)
    {
        const std::string picture = (logs() / (folder.filename().string() + ".png")).string();
        for (const bool map : {map_first, !map_first}) {
            const Finished started =
                map ? velkormap({"--screenshot", picture, (folder / "roads.shp").string()}) : velkorgp({"list"});
            EXPECT_EQ(started.exit_code, 0) << (map ? "velkormap " : "velkorgp ") << started.err;
        }
    }
};

TEST_P(KilledSessionSave, TheNextStartLeavesEachTableWhollyBeforeOrWhollyAfter)
{
    register_tools();
    const bool swaps = GetParam();
    // A whole save first, counting its steps and giving the files after it.
    const fs::path reference = make_folder("reference");
    const Bytes before = folder_bytes(reference);
    const auto [log, saved] = save_in_child(reference, swaps, 0);
    ASSERT_EQ(saved.exit_code, 0) << saved.err;
    ASSERT_FALSE(log.starts_with("failed")) << log;
    const Bytes after = folder_bytes(reference);
    ASSERT_NE(after, before);
    const std::map<std::string, long long> rows_before{{"items", 4}, {"roads", 3}};
    const std::map<std::string, long long> rows_after{{"items", 6}, {"roads", 2}};
    EXPECT_EQ(ogrinfo_feature_counts(reference), rows_after);
    std::vector<std::string> steps;
    for (std::istringstream lines(log); std::getline(lines, steps.emplace_back());)
        ;
    steps.pop_back();
    // The save is finished once its last file is in place, before its
    // record is renamed from ".save" to say so.
    const auto stands =
        std::find_if(steps.begin(), steps.end(), [](const std::string& path) { return path.ends_with(".save"); });
    EXPECT_NE(stands, steps.end()) << log;
    const auto last_in_place = std::find_if(std::make_reverse_iterator(stands), steps.rend(), [&](const std::string& path) {
        return !path.starts_with(saves().string());
    });
    ASSERT_NE(last_in_place, steps.rend()) << log;
    const int first_standing_step = static_cast<int>(last_in_place.base() - steps.begin()) + 1;

    for (int step = 1; step <= static_cast<int>(steps.size()); ++step) {
        SCOPED_TRACE("killed before the step on " + steps[static_cast<std::size_t>(step - 1)]);
        const fs::path folder = make_folder("step" + std::to_string(step));
        ASSERT_EQ(folder_bytes(folder), before);
        const auto [unused, killed] = save_in_child(folder, swaps, step);
        ASSERT_EQ(killed.signal, SIGKILL) << killed.err;
        start_both(step % 2 == 0, folder);

        const bool stood = step >= first_standing_step;
        const Bytes now = folder_bytes(folder);
        EXPECT_EQ(now, stood ? after : before) << names_of(now);
        EXPECT_EQ(ogrinfo_feature_counts(folder), stood ? rows_after : rows_before);
        // A draft describes no change; a young one may be a live save's.
        EXPECT_EQ(records_in(saves()), "");
    }
}

INSTANTIATE_TEST_SUITE_P(FileSystems, KilledSessionSave, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Swapping" : "WithoutSwaps"; });

}  // namespace
}  // namespace faults::test
