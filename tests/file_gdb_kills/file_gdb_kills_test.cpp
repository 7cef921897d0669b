// A file geodatabase holding other classes, written by a tool's replacement
// and by an edit session's save, killed (a real SIGKILL) at each removal
// and rename of the run and of the next start's repair, or failing on a
// full disk: the classes the run did not write stay byte for byte, GDAL
// opens the geodatabase, and the class written is wholly old or wholly new.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <set>
#include <sstream>
#include <string>

#include "core/exception.h"
#include "core/workspace_utils.h"
#include "geoprocessing/gp_new_output.h"
#include "platform/com/com_error.h"
#include "platform/com/path_text.h"
#include "platform/com/text_encoding.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/desktop_edit_session.h"
#include "platform/geodatabase/name.h"
#include "platform/geodatabase/row.h"
#include "platform/geodatabase/table.h"
#include "platform/geodatabase/workspace_factory.h"
#include "tests/core/output_dataset_fixture.h"
#include "tests/faults/fault_fixture.h"
#include "tests/support/rename_shim.h"

namespace velkor::test {
namespace {

namespace fs = std::filesystem;
using faults::test::Finished;
using Bytes = std::vector<std::pair<std::string, std::string>>;

// Rows are compared as sorted label lists, because roads_rows sorts what it reads. The old class
// has two rows and a replacement three, so a mix of both or a short write equals neither list.
const std::vector<std::string> old_rows{"old", "old"};
const std::vector<std::string> new_rows{"new", "new", "new"};
// After the session: one old row deleted, one new added.
const std::vector<std::string> edited_rows{"new", "old"};

// The part before the first dot, shared by all files of one table: "a00000009.gdbtable" gives
// "a00000009". A name without a dot comes back whole, as npos takes the rest of the string.
std::string table_of(const std::string& name)
{
    return name.substr(0, name.find('.'));
}

IFeatureWorkspacePtr open_gdb(const fs::path& gdb)
{
    return IFeatureWorkspacePtr(gdb::new_file_gdb_workspace_factory()->OpenFromFile(gdb.wstring()));
}

// `name` replaced by a tool's new output of three rows.
int replace(const fs::path& gdb, const std::wstring& name, std::string& reason)
{
    try {
        IFeatureWorkspacePtr workspace = open_gdb(gdb);
        // Until keep() is called the output is not confirmed. Each early return and each exception
        // below leaves without it.
        gputils::GpNewOutput output(
            gdb::new_feature_class_name(IWorkspaceNamePtr(IDatasetPtr(workspace)->FullName()), name));
        IFieldsPtr fields = fields_of({field(L"OBJECTID", esriFieldTypeOID), field(L"label", esriFieldTypeString),
                                       shape(esriGeometryPoint)});
        std::wstring why;
        IFeatureClassPtr created = output.create_feature_class(fields, why);
        if (!created) {
            reason = com::utf8_from_wide(why);
            return 1;
        }
        IFeatureCursorPtr cursor = created->Insert(true);
        IFeatureBufferPtr buffer = created->CreateFeatureBuffer();
        // Set once, as the same buffer is inserted three times. No shape is given, since the
        // checks read labels only.
        buffer->put_Value(created->FindField(L"label"), VARIANT(L"new"));
        for (int i = 0; i < 3; ++i)
            cursor->InsertFeature(buffer);
        cursor->Flush();
        // Only after Flush, so a failure while rows are still being written cannot reach it.
        output.keep();
        return 0;
    } catch (const _com_error& error) {
        reason = com::utf8_from_wide(std::wstring(error.Description()));
    } catch (const velkor::exception& error) {
        reason = com::utf8_from_wide(error.message());
    }
    return 1;
}

// Each test gets a pristine.gdb holding "kept" and "roads", made in SetUp and not edited
// afterwards. Tests work on real.gdb, a copy made anew by fresh_gdb before each kill, so no round
// sees the damage of the last. The work runs in a child that can be killed, while the test process
// looks at what remains on disk.
class FileGdbKills : public faults::test::FaultTest {
protected:
    void SetUp() override
    {
        register_tools();
        const fs::path gdb = pristine();
        gp::test::write_layer(dir_.path(), {"pristine.gdb/kept",
                                            wkbPoint,
                                            {{"label", OFTString}},
                                            {{"POINT (5 5)", "kept"}, {"POINT (6 6)", "kept"}},
                                            4326});
        // Listed between the two writes: "kept" exists by now and "roads" does not, so the tables
        // of "roads", which the runs do change, stay out of kept_tables_.
        std::set<std::string> tables;
        for (const auto& [name, bytes] : faults::test::folder_bytes(gdb))
            tables.insert(table_of(name));
        gp::test::write_layer(dir_.path(), {"pristine.gdb/roads",
                                            wkbPoint,
                                            {{"label", OFTString}},
                                            {{"POINT (1 2)", "old"}, {"POINT (3 4)", "old"}},
                                            4326});
        // The tables the class "kept" added to the catalog's eight.
        for (const std::string& table : tables)
            if (table > "a00000008")
                kept_tables_.insert(table);
        // With no tables here kept_bytes would return nothing, and each later comparison would
        // hold without checking a byte.
        ASSERT_FALSE(kept_tables_.empty());
        // Taken after "roads" was written, so the baseline is the state that fresh_gdb copies.
        kept_before_ = kept_bytes(gdb);
    }

    fs::path pristine() const { return dir_ / "pristine.gdb"; }
    fs::path gdb() const { return dir_ / "real.gdb"; }
    fs::path backup() const { return gdb() / ".ogrtransaction_backup"; }

    // The geodatabase as the fixture made it, under its working name.
    void fresh_gdb()
    {
        // The old copy goes first: files left by a killed run would otherwise stay, and fs::copy
        // without an overwrite option fails on a file that exists.
        fs::remove_all(gdb());
        fs::copy(pristine(), gdb(), fs::copy_options::recursive);
    }

    // Files are picked by table, not from a fixed list, so one that a run adds to a kept table or
    // removes from it also breaks the comparison.
    Bytes kept_bytes(const fs::path& gdb) const
    {
        Bytes kept;
        for (auto& [name, bytes] : faults::test::folder_bytes(gdb))
            if (kept_tables_.contains(table_of(name)))
                kept.emplace_back(name, bytes);
        return kept;
    }

    // In a child whose removals and renames in the geodatabase and its
    // backup folder are counted and cut short by `cut`.
    Finished in_child(const std::function<int()>& work, const std::function<void()>& cut)
    {
        auto child = faults::test::Child::function(
            [&] {
                // Set inside the child, so the removals the test process makes in fresh_gdb are
                // not counted. The cut comes after the watch and may set a narrower one, as the
                // repair test does.
                RenameShim::watch({gdb(), backup()});
                cut();
                return work();
            },
            {});
        return child.wait();
    }

    // What a run does first with the geodatabase: its opening, which deals
    // with what an edit left.
    int open_once()
    {
        // Errors end here as exit code 1 with their text on stderr, which the test prints from
        // Finished::err.
        try {
            open_gdb(gdb());
            return 0;
        } catch (const _com_error& error) {
            std::cerr << com::utf8_from_wide(std::wstring(error.Description())) << std::endl;
            return 1;
        }
    }

    // The next start, then the geodatabase opened by a run.
    void next_start()
    {
        const Finished listed = velkorgp({"list"});
        EXPECT_EQ(listed.exit_code, 0) << listed.err;
        // The empty cut lets this opening run to its end. It has a child of its own, so the test
        // process does not hold the geodatabase open while it compares files.
        const Finished opened = in_child([&] { return open_once(); }, [] {});
        EXPECT_EQ(opened.exit_code, 0) << opened.err;
    }

    std::vector<std::string> roads_rows() const
    {
        std::vector<std::string> labels;
        for (const auto& feature : gp::test::read_layer(dir_.path(), "real.gdb/roads").features)
            labels.push_back(feature.values.at("label"));
        // Sorted, because the order in which rows are stored is not what is tested.
        std::sort(labels.begin(), labels.end());
        return labels;
    }

    // The class "kept" byte for byte, GDAL reads every class, and nothing
    // of the edit is left; the rows of "roads".
    std::vector<std::string> expect_whole_geodatabase()
    {
        // Call it after next_start or a whole opening: a geodatabase still waiting for its repair
        // may hold the leftovers refused below. The checks are EXPECTs, so one failure still lets
        // the rest report and the rows be returned.
        EXPECT_EQ(kept_bytes(gdb()), kept_before_);
        const auto names = faults::test::class_names(gdb());
        EXPECT_TRUE(std::find(names.begin(), names.end(), "kept") != names.end());
        EXPECT_TRUE(std::find(names.begin(), names.end(), "roads") != names.end());
        for (const char* left : {".ogrtransaction_backup", ".velkor_edit_record", ".velkor_backup_held"})
            EXPECT_FALSE(fs::exists(gdb() / left)) << left;
        EXPECT_FALSE(faults::test::all_rows(dir_.path(), "real.gdb").empty());
        return roads_rows();
    }

    // A session that deletes one old road and adds a new one, then saves.
    int edit_and_save(bool save_killed_by_cut)
    {
        try {
            IWorkspacePtr workspace(open_gdb(gdb()));
            ITablePtr roads = IFeatureWorkspacePtr(workspace)->OpenTable(L"roads");
            IWorkspaceEditPtr session = gdb::desktop_edit_session(workspace);
            session->StartEditing(false);
            session->StartEditOperation();
            // Row 1 is one of the two old roads. One old row stays and one is added, which gives
            // edited_rows.
            roads->GetRow(1)->Delete();
            IRowPtr road = roads->CreateRow();
            road->put_Value(roads->FindField(L"label"), VARIANT(std::wstring(L"new")));
            road->Store();
            session->StopEditOperation();
            // With false the process dies here, its edits made but StopEditing never reached. With
            // true it goes on into the save, and a kill then comes only from the cut set by the
            // caller.
            if (!save_killed_by_cut)
                ::raise(SIGKILL);
            session->StopEditing(true);
            return 0;
        } catch (const _com_error& error) {
            std::cerr << com::utf8_from_wide(std::wstring(error.Description())) << std::endl;
            return 1;
        }
    }

    // Names as table_of gives them, filled by SetUp and used by kept_bytes as its filter.
    std::set<std::string> kept_tables_;
    Bytes kept_before_;
};

TEST_F(FileGdbKills, AReplacementKilledAtEachStepLeavesTheOtherClassesAndTheOldOrNewOne)
{
    int kills = 0;
    // The number of steps need not be known: each round kills one step later until a run finishes
    // by itself. With five steps, calls 1 to 5 are killed, call 6 exits with 0 and ends the loop,
    // and kills is 5.
    for (int call = 1;; ++call) {
        SCOPED_TRACE(call);
        fresh_gdb();
        std::string reason;
        const Finished run =
            in_child([&] { return replace(gdb(), L"roads", reason); }, [&] { RenameShim::kill_after_call(call); });
        // A run that fails without being killed also stops the loop, and the exit code then fails
        // the test.
        if (run.signal != SIGKILL) {
            EXPECT_EQ(run.exit_code, 0) << run.err;
            break;
        }
        ++kills;
        next_start();
        const auto rows = expect_whole_geodatabase();
        // Either class is right, as the step at which the new one takes over is not fixed here;
        // two old rows beside new ones are not.
        EXPECT_TRUE(rows == old_rows || rows == new_rows) << ::testing::PrintToString(rows);
    }
    // Guards against a shim that counts nothing: the first run would then finish unkilled and the
    // loop would end with no kill tested.
    EXPECT_GE(kills, 4);
    RecordProperty("kill_points", kills);
}

TEST_F(FileGdbKills, ASessionSaveKilledAtEachStepIsWhollyBeforeOrOnceItsCommitBeganWhollySaved)
{
    // A whole save first, counting its steps.
    fresh_gdb();
    std::string steps_text;
    const auto [log, saved] = faults::test::report_of_child(
        [&] {
            // No kill is set, so the shim only records the path of each step. The child returns
            // them as text, its result on the first line and one path on each line after it.
            RenameShim::watch({gdb(), backup()});
            const int result = edit_and_save(true);
            std::string paths = std::to_string(result) + "\n";
            for (const auto& path : RenameShim::paths())
                paths += path + "\n";
            return paths;
        },
        {});
    ASSERT_EQ(saved.exit_code, 0) << saved.err;
    std::vector<std::string> steps;
    std::istringstream lines(log);
    std::string line;
    std::getline(lines, line);
    ASSERT_EQ(line, "0") << log;
    while (std::getline(lines, line))
        steps.push_back(line);
    ASSERT_FALSE(steps.empty());
    // The unkilled save must give the edited rows, or the comparisons below would rest on a wrong
    // expectation.
    EXPECT_EQ(roads_rows(), edited_rows);

    // The driver's commit removes the backup, once the save is marked begun.
    const auto commit = std::find_if(steps.begin(), steps.end(),
                                     [&](const std::string& path) { return fs::path(path).parent_path() == backup(); });
    ASSERT_NE(commit, steps.end()) << log;
    // Steps count from 1 and the vector from 0: a commit found at index 3 is step 4. A kill before
    // step 4 comes after steps 1 to 3 are done, so it already expects the edited rows, while kills
    // before steps 1 to 3 expect the old ones.
    const int first_commit_step = static_cast<int>(commit - steps.begin()) + 1;
    for (int step = 1; step <= static_cast<int>(steps.size()); ++step) {
        SCOPED_TRACE("killed before the step on " + steps[static_cast<std::size_t>(step - 1)]);
        fresh_gdb();
        const Finished killed =
            in_child([&] { return edit_and_save(true); }, [&] { RenameShim::kill_before_call(step); });
        // The step numbers come from the first save, so each later save must make at least as many
        // calls; one that finished unkilled would stop the test here.
        ASSERT_EQ(killed.signal, SIGKILL) << killed.err;
        next_start();
        EXPECT_EQ(expect_whole_geodatabase(), step >= first_commit_step ? edited_rows : old_rows);
    }
    RecordProperty("kill_points", static_cast<int>(steps.size()));
}

// A state an edit can leave behind, and the rows that its repair must end with, whether or not the
// repair is itself killed.
struct LeftEdit {
    const char* name;
    // Killed mid-session, or before the first removal of its commit.
    bool saving;
    std::vector<std::string> rows_after_repair;
};

TEST_F(FileGdbKills, TheRepairKilledAtEachStepEndsAsWhenItRanWhole)
{
    const LeftEdit cases[] = {{"interrupted", false, old_rows}, {"being_saved", true, edited_rows}};
    for (const auto& left : cases) {
        int kills = 0;
        for (int call = 1;; ++call) {
            SCOPED_TRACE(std::string(left.name) + " " + std::to_string(call));
            fresh_gdb();
            const Finished edit = in_child([&] { return edit_and_save(left.saving); },
                                           [&] {
                                               // Replaces the wider watch of in_child with the
                                               // backup folder alone, so call 1 is the first step
                                               // of the commit and not an earlier one elsewhere in
                                               // the geodatabase.
                                               RenameShim::watch({backup()});
                                               RenameShim::kill_before_call(1);
                                           });
            ASSERT_EQ(edit.signal, SIGKILL) << edit.err;
            // Without a backup there would be nothing to repair, and the kills below would test a
            // plain opening.
            ASSERT_TRUE(fs::exists(backup()));
            // The edit is made anew for each call, so each repair starts from the same damage and
            // is cut one step later. The round that is not killed gives the result of a whole
            // repair and ends the loop.
            const Finished repair = in_child([&] { return open_once(); }, [&] { RenameShim::kill_after_call(call); });
            if (repair.signal != SIGKILL) {
                EXPECT_EQ(repair.exit_code, 0) << repair.err;
                EXPECT_EQ(expect_whole_geodatabase(), left.rows_after_repair);
                break;
            }
            ++kills;
            // A second repair, starting from what the killed one left, must reach the same rows.
            next_start();
            EXPECT_EQ(expect_whole_geodatabase(), left.rows_after_repair);
        }
        EXPECT_GE(kills, 2) << left.name;
    }
}

// The class set aside does not fit in the backup: the replacement fails,
// saying why, and leaves it byte for byte.
TEST_F(FileGdbKills, AReplacementThatCannotCopyTheOldClassLeavesItByteForByte)
{
    fresh_gdb();
    std::vector<std::vector<std::string>> rows;
    // Enough rows to make this table much larger than the others, which the size limit below
    // depends on.
    for (int i = 0; i < 4000; ++i)
        rows.push_back({"POINT (" + std::to_string(i) + " 1)", "a longer label than most, row " + std::to_string(i)});
    gp::test::write_layer(dir_.path(), {"real.gdb/big", wkbPoint, {{"label", OFTString}}, rows, 4326});
    std::string big_table;
    std::uintmax_t big_size = 0;
    std::uintmax_t others = 0;
    for (const auto& entry : fs::directory_iterator(gdb())) {
        const auto size = fs::file_size(entry.path());
        if (entry.path().extension() == ".gdbtable" && size > big_size) {
            big_size = size;
            big_table = table_of(entry.path().filename().string());
        }
    }
    // The largest file outside the big class. Its other files share the table name and are left
    // out too.
    for (const auto& entry : fs::directory_iterator(gdb()))
        if (table_of(entry.path().filename().string()) != big_table)
            others = std::max(others, fs::file_size(entry.path()));
    // The limit is set 32 KiB above the other files, and this gap of over 64 KiB keeps the big
    // table more than 32 KiB beyond it. With others at 100 KiB the limit is 132 KiB and the big
    // table is over 164 KiB, so its copy fails while files of the others' size still fit.
    ASSERT_GT(big_size, others + (64u << 10));
    Bytes big_before;
    for (auto& [name, bytes] : faults::test::folder_bytes(gdb()))
        if (table_of(name) == big_table)
            big_before.emplace_back(name, bytes);

    faults::test::ChildSetup full;
    full.file_size_limit = others + (32u << 10);
    const auto [reason, run] = faults::test::report_of_child(
        [&] {
            std::string why;
            return replace(gdb(), L"big", why) == 0 ? std::string("replaced") : why;
        },
        full);
    // The child exits with 0 even when the replacement fails, since the reason is its report.
    // Another code means that the child itself broke down.
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(reason, "replaced");
    // The failure must be told as a full disk, not as a lock held by another program.
    EXPECT_EQ(reason.find("May be locked by another application"), std::string::npos) << reason;
    EXPECT_NE(reason.find("is the disk full?"), std::string::npos) << reason;

    Bytes big_after;
    for (auto& [name, bytes] : faults::test::folder_bytes(gdb()))
        if (table_of(name) == big_table)
            big_after.emplace_back(name, bytes);
    // Stops here on a different number of files, so the loop below can index both lists.
    ASSERT_EQ(big_after.size(), big_before.size());
    for (std::size_t i = 0; i < big_before.size(); ++i)
        EXPECT_TRUE(big_after[i] == big_before[i]) << big_before[i].first << " is " << big_after[i].second.size()
                                                   << " bytes, was " << big_before[i].second.size();
    EXPECT_EQ(gp::test::read_layer(dir_.path(), "real.gdb/big").features.size(), 4000u);
    // The failed replacement must also leave nothing that the next start cannot clear, with the
    // class "kept" unchanged.
    next_start();
    expect_whole_geodatabase();
}

}  // namespace
}  // namespace velkor::test
