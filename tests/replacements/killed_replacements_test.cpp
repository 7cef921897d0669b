// Replacements of a shapefile killed with SIGKILL, or failing, at each
// rename of each of its files, through each kind of caller; then the next
// start of both programs, and GDAL's own ogrinfo reading what is left.
#include <gtest/gtest.h>
#include <signal.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <iostream>
#include <filesystem>
#include <functional>
#include <sys/wait.h>
#include <sstream>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/output_dataset.h"
#include "core/output_dataset_replace.h"
#include "core/workspace_utils.h"
#include "geoprocessing/gp_new_output.h"
#include "platform/com/com_error.h"
#include "platform/com/path_text.h"
#include "platform/com/text_encoding.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/desktop_edit_session.h"
#include "platform/geodatabase/safety/replacement_journal.h"
#include "platform/geodatabase/name.h"
#include "platform/geodatabase/row.h"
#include "platform/win/file_identity.h"
#include "tests/core/output_dataset_fixture.h"
#include "tests/faults/fault_fixture.h"
#include "tests/support/ogrinfo.h"
#include "tests/support/rename_shim.h"
#include "tests/support/sync_shim.h"

namespace velkor::test {
namespace {

namespace fs = std::filesystem;
using faults::test::Finished;

// Who replaces the dataset: a tool's new output, a window's
// create_feature_class_at_path, a set-aside with a record of its own, or a
// tool in a folder the Editor has open, which writes under the name itself.
enum class Caller { tool, dialog, set_aside, tool_in_edited_folder };

const char* caller_name(Caller caller)
{
    switch (caller) {
    case Caller::tool: return "tool";
    case Caller::dialog: return "dialog";
    case Caller::set_aside: return "set_aside";
    case Caller::tool_in_edited_folder: return "tool_in_edited_folder";
    }
    return "";
}

IFieldsPtr label_fields()
{
    return fields_of({field(L"FID", esriFieldTypeOID), field(L"label", esriFieldTypeString), shape(esriGeometryPoint)});
}

void add_rows(IFeatureClass* feature_class, int count)
{
    IFeatureCursorPtr cursor = feature_class->Insert(true);
    IFeatureBufferPtr buffer = feature_class->CreateFeatureBuffer();
    buffer->put_Value(feature_class->FindField(L"label"), VARIANT(L"new"));
    for (int i = 0; i < count; ++i)
        cursor->InsertFeature(buffer);
    cursor->Flush();
}

// The replacement of `name` in `folder` by the caller: 0 when it went
// through, 1 when it failed, with the error's text in `error`.
int replace(Caller caller, const fs::path& folder, const std::wstring& name, std::wstring* error = nullptr)
{
    try {
        IFeatureWorkspacePtr workspace = utils::open_workspace(com::path_text(folder));
        IWorkspaceEditPtr editor;
        if (caller == Caller::tool_in_edited_folder) {
            editor = gdb::desktop_edit_session(workspace);
            editor->StartEditing(false);
        }
        if (caller == Caller::tool || caller == Caller::tool_in_edited_folder) {
            gputils::GpNewOutput output(
                gdb::new_feature_class_name(IWorkspaceNamePtr(IDatasetPtr(workspace)->FullName()), name));
            IFieldsPtr fields = label_fields();
            std::wstring reason;
            IFeatureClassPtr created = output.create_feature_class(fields, reason);
            if (!created)
                return 1;
            add_rows(created, 3);
            output.keep();
        } else if (caller == Caller::dialog) {
            utils::staged_output created =
                utils::create_feature_class_at_path(com::path_text(folder / (name + L".shp")), label_fields(), true);
            add_rows(created.feature_class(), 3);
            created.keep();
        } else {
            // Set aside and back again.
            utils::detail::dataset_set_aside aside(workspace, IDatasetPtr(workspace->OpenTable(name)));
        }
        return 0;
    } catch (const _com_error& failure) {
        if (error)
            *error = failure.Description();
        return 1;
    } catch (const velkor::exception& failure) {
        if (error)
            *error = failure.message();
        return 1;
    }
}

size_t occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

class Replacements : public faults::test::FaultTest {
protected:
    void SetUp() override
    {
        register_tools();
        fs::create_directories(data());
        gp::test::write_layer(
            data(),
            {"roads.shp", wkbPoint, {{"label", OFTString}}, {{"POINT (1 2)", "old"}, {"POINT (3 4)", "old"}}, 4326});
        before_ = faults::test::folder_bytes(data());
        fs::copy(data(), pristine());
    }

    fs::path pristine() const { return dir_ / "pristine"; }

    // The data folder as it was before any run.
    void restore_data()
    {
        fs::remove_all(data());
        fs::copy(pristine(), data());
    }

    fs::path data() const { return dir_ / "data"; }
    fs::path journal() const { return registry() / "replacements"; }

    // The replacement in a child whose renames in the data folder are
    // counted, and cut short by `cut`.
    Finished run_cut_short(Caller caller, const std::wstring& name, const std::function<void()>& cut)
    {
        auto child = faults::test::Child::function(
            [&] {
                RenameShim::watch({data()}, RenameShim::Counted::renames);
                cut();
                return replace(caller, data(), name);
            },
            {});
        return child.wait();
    }

    // The next start of one program, then of the other, which finds
    // nothing left to do. The first one's errors.
    std::string next_starts(bool velkorgp_first)
    {
        const std::vector<std::string> map_start{"--screenshot", (dir_ / "start.png").string(), "--overwrite",
                                                 (data() / "roads.shp").string()};
        Finished first = velkorgp_first ? velkorgp({"list"}) : velkormap(map_start);
        EXPECT_EQ(first.exit_code, 0) << first.err;
        Finished second = velkorgp_first ? velkormap(map_start) : velkorgp({"list"});
        EXPECT_EQ(second.exit_code, 0) << second.err;
        EXPECT_EQ(second.err.find("did not finish"), std::string::npos) << second.err;
        return first.err;
    }

    // The old shapefile is back byte for byte under its name, GDAL reads it
    // whole, and nothing of the run is left: no file, no record.
    void expect_old_shapefile_whole()
    {
        EXPECT_EQ(faults::test::folder_bytes(data()), before_);
        const std::string listing = ogrinfo(data() / "roads.shp", "-al -q");
        EXPECT_EQ(occurrences(listing, "label (String) = old"), 2u) << listing;
        EXPECT_EQ(listing.find("new"), std::string::npos) << listing;
        EXPECT_NE(ogrinfo(data() / "roads.shp", "-al -so").find("WGS 84"), std::string::npos);
        EXPECT_EQ(records_left(), "");
    }

    // The records in the journal; a draft describes no change, and a young
    // one may be a live run's.
    std::string records_left() const
    {
        std::string names;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(journal(), error))
            if (entry.path().extension() != ".draft")
                names += entry.path().filename().string() + " ";
        return names;
    }

    // The renames and removals in `watched` of a whole run by the caller, in
    // order, with what the run printed; none when the run failed.
    std::pair<std::string, std::vector<std::string>> steps_of_whole_run(Caller caller,
                                                                        const std::vector<fs::path>& watched)
    {
        const auto [log, whole] = faults::test::report_of_child(
            [&] {
                RenameShim::watch(watched, RenameShim::Counted::changes);
                replace(caller, data(), L"roads");
                std::string paths;
                for (const auto& path : RenameShim::paths())
                    paths += path + "\n";
                return paths;
            },
            {});
        if (whole.exit_code != 0)
            return {whole.err, {}};
        std::vector<std::string> steps;
        for (std::istringstream lines(log); std::getline(lines, steps.emplace_back());)
            ;
        steps.pop_back();
        return {log, steps};
    }

    std::vector<std::pair<std::string, std::string>> before_;
};

class KilledAtEachRename : public Replacements, public ::testing::WithParamInterface<Caller> {};

TEST_P(KilledAtEachRename, TheNextStartPutsEveryFileOfTheOldShapefileBack)
{
    int kills = 0;
    for (int rename = 1;; ++rename) {
        SCOPED_TRACE(rename);
        const Finished run = run_cut_short(GetParam(), L"roads", [&] { RenameShim::kill_after_call(rename); });
        if (run.signal != SIGKILL) {
            // Past the last rename: the run went through.
            EXPECT_EQ(run.exit_code, 0) << run.err;
            break;
        }
        ++kills;
        ASSERT_FALSE(fs::is_empty(journal()));
        next_starts(rename % 2 == 1);
        expect_old_shapefile_whole();
    }
    // Every file of the old shapefile, and of the new one for the callers
    // that make one, was renamed.
    EXPECT_GE(kills, GetParam() == Caller::set_aside ? 4 : 8);
}

TEST_P(KilledAtEachRename, ARenameFailingPartWayLeavesTheOldShapefileAsItWas)
{
    int failures = 0;
    for (int rename = 1;; ++rename) {
        SCOPED_TRACE(rename);
        const Finished run = run_cut_short(GetParam(), L"roads", [&] { RenameShim::fail_call(rename, EACCES); });
        ASSERT_EQ(run.signal, 0) << run.err;
        // Past the last rename of the replacement: it went through.
        if (run.exit_code == 0)
            break;
        ++failures;
        // The run put back what it moved: nothing is left for a start.
        EXPECT_TRUE(!fs::exists(journal()) || fs::is_empty(journal()));
        EXPECT_EQ(next_starts(rename % 2 == 1).find("did not finish"), std::string::npos);
        expect_old_shapefile_whole();
    }
    EXPECT_GE(failures, GetParam() == Caller::set_aside ? 4 : 8);
}

INSTANTIATE_TEST_SUITE_P(Callers, KilledAtEachRename,
                         ::testing::Values(Caller::tool, Caller::dialog, Caller::set_aside),
                         [](const auto& info) { return std::string(caller_name(info.param)); });

// A new output (no old one) killed while it takes its name is deleted
// whole: no half of it stays under either name.
TEST_F(Replacements, ANewOutputKilledDuringItsFinalRenameIsGoneWhole)
{
    int kills = 0;
    for (int rename = 1;; ++rename) {
        SCOPED_TRACE(rename);
        const Finished run = run_cut_short(Caller::tool, L"fresh", [&] { RenameShim::kill_after_call(rename); });
        if (run.signal != SIGKILL) {
            EXPECT_EQ(run.exit_code, 0) << run.err;
            break;
        }
        ++kills;
        const std::string notes = next_starts(rename % 2 == 0);
        EXPECT_NE(notes.find("The unfinished 'fresh'"), std::string::npos) << notes;
        EXPECT_EQ(notes.find("as it was"), std::string::npos) << notes;
        expect_old_shapefile_whole();
    }
    EXPECT_GE(kills, 4);
    // The run that went through left the output whole under its name.
    const std::string listing = ogrinfo(data() / "fresh.shp", "-al -q");
    EXPECT_EQ(occurrences(listing, "label (String) = new"), 3u) << listing;
}

struct FailedStepCase {
    const char* name;
    Caller caller;
    const wchar_t* output;
    std::function<void()> fault;
    const char* reason;
};

// A step of a replacement or of a new output that fails as a sick or full
// disk fails it: the run fails naming the system's reason, the old
// shapefile stays whole and nothing of the run is left once the next start
// has settled what it recorded.
TEST_F(Replacements, AFailedStepFailsTheRunNamingItsReason)
{
    const FailedStepCase cases[] = {
        {"setting_aside_meets_an_io_error", Caller::tool, L"roads", [] { RenameShim::fail_call(1, EIO); },
         "Input/output error"},
        {"setting_aside_meets_a_full_disk", Caller::dialog, L"roads", [] { RenameShim::fail_call(1, ENOSPC); },
         "No space left on device"},
        {"replacement_not_synced", Caller::tool, L"roads", [this] { SyncShim::fail_in(data(), EIO); },
         "Input/output error"},
        {"new_output_not_synced", Caller::dialog, L"fresh", [this] { SyncShim::fail_in(data(), EIO); },
         "Input/output error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [error, run] = faults::test::report_of_child(
            [&] {
                RenameShim::watch({data()}, RenameShim::Counted::renames);
                c.fault();
                std::wstring text;
                return replace(c.caller, data(), c.output, &text) == 0 ? std::string("went through")
                                                                       : com::utf8_from_wide(text);
            },
            {});
        EXPECT_EQ(run.exit_code, 0) << run.err;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // A record kept because its folder could not be synced is the next
        // start's to settle.
        next_starts(true);
        expect_old_shapefile_whole();
    }
}

// A replacement of a GeoPackage table whose last commit fails, with EIO, at
// any of the removals of its journal, or at the sync of the folder that
// makes its journal last: the run fails naming the reason, and after the
// next start the old table is whole under its name, the file opens
// read-only, and nothing of the run is left.
TEST_F(Replacements, AGeoPackageReplacementWhoseCommitFailsKeepsTheOldTable)
{
    const fs::path gpkg = data() / "store.gpkg";
    gp::test::write_layer(data(), {"store.gpkg/roads", wkbPoint, {{"label", OFTString}},
                                   {{"POINT (1 2)", "old"}, {"POINT (3 4)", "old"}}, 4326});
    const fs::path kept = dir_ / "kept.gpkg";
    fs::copy_file(gpkg, kept);
    // A run in a child with `fault` set up first: its text, and the removals
    // it made.
    const auto run = [&](Caller caller, const std::function<void()>& fault) {
        return faults::test::report_of_child(
            [&] {
                RenameShim::watch({data()});
                fault();
                std::wstring text;
                if (caller == Caller::tool) {
                    if (replace(caller, gpkg, L"roads", &text) == 0)
                        text = L"went through";
                } else {
                    try {
                        utils::staged_output created = utils::create_feature_class_at_path(
                            com::path_text(gpkg / "roads"), label_fields(), true);
                        add_rows(created.feature_class(), 3);
                        created.keep();
                        text = L"went through";
                    } catch (const velkor::exception& failure) {
                        text = failure.message();
                    } catch (const _com_error& failure) {
                        text = failure.Description();
                    }
                }
                return com::utf8_from_wide(text) + "\n" + std::to_string(RenameShim::calls());
            },
            {});
    };
    for (const Caller caller : {Caller::tool, Caller::dialog}) {
        const auto [reference, finished] = run(caller, [] {});
        ASSERT_EQ(reference.substr(0, reference.find('\n')), "went through") << finished.err;
        const int calls = std::stoi(reference.substr(reference.find('\n') + 1));
        ASSERT_GE(calls, 1);
        const struct {
            const char* name;
            std::function<void()> fault;
        } cases[] = {
            // The last removal is the commit that swaps the tables.
            {"journal_removal", [calls] { RenameShim::fail_call(calls, EIO); }},
            {"folder_sync", [this] { SyncShim::fail_folder(data(), EIO); }},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(caller_name(caller)) + " " + c.name);
            fs::copy_file(kept, gpkg, fs::copy_options::overwrite_existing);
            const auto [report, failed] = run(caller, c.fault);
            EXPECT_EQ(failed.signal, 0) << failed.err;
            EXPECT_NE(report.find("disk I/O error"), std::string::npos) << report;

            const Finished start = velkorgp({"list"});
            EXPECT_EQ(start.exit_code, 0) << start.err;
            EXPECT_FALSE(fs::exists(gpkg.string() + "-journal"));
            const std::string listing = ogrinfo(gpkg, "-ro -al -q");
            EXPECT_EQ(occurrences(listing, "label (String) = old"), 2u) << listing;
            EXPECT_EQ(listing.find("new"), std::string::npos) << listing;
            EXPECT_EQ(listing.find("roads_"), std::string::npos) << listing;
            EXPECT_EQ(records_left(), "");
            EXPECT_TRUE(!fs::exists(registry() / "writes") || fs::is_empty(registry() / "writes"));
        }
        fs::copy_file(kept, gpkg, fs::copy_options::overwrite_existing);
    }
}

// A tool's GeoPackage table made step by step (a tool of several outputs,
// the KML import), killed before any write of its record: the new table is
// made and recorded in one transaction, so after the next start no
// unfinished table is left and the old one is whole.
TEST_F(Replacements, AGeoPackageTableMadeStepByStepKilledAsItIsRecordedLeavesNothing)
{
    const fs::path gpkg = data() / "store.gpkg";
    gp::test::write_layer(data(), {"store.gpkg/roads", wkbPoint, {{"label", OFTString}},
                                   {{"POINT (1 2)", "old"}, {"POINT (3 4)", "old"}}, 4326});
    const fs::path kept = dir_ / "kept.gpkg";
    fs::copy_file(gpkg, kept);
    int kills = 0;
    for (int write = 1;; ++write) {
        SCOPED_TRACE(write);
        fs::copy_file(kept, gpkg, fs::copy_options::overwrite_existing);
        auto child = faults::test::Child::function(
            [&] {
                RenameShim::watch({journal()}, RenameShim::Counted::renames);
                RenameShim::kill_before_call(write);
                return replace(Caller::tool, gpkg, L"roads");
            },
            {});
        const Finished run = child.wait();
        if (run.signal != SIGKILL) {
            EXPECT_EQ(run.exit_code, 0) << run.err;
            break;
        }
        ++kills;
        const Finished start = velkorgp({"list"});
        EXPECT_EQ(start.exit_code, 0) << start.err;
        const std::string listing = ogrinfo(gpkg, "-ro -al -q");
        EXPECT_EQ(listing.find("roads_"), std::string::npos) << listing;
        EXPECT_TRUE(occurrences(listing, "label (String) = old") == 2u ||
                    occurrences(listing, "label (String) = new") == 3u)
            << listing;
        EXPECT_EQ(records_left(), "");
    }
    EXPECT_GE(kills, 3);
}

// A lone file under a name a replacement would use, left by another program
// or an old run, is stepped around: the replacement goes through, and the
// file stays as it was.
TEST_F(Replacements, AStrayFileUnderANameOfTheRunDoesNotStopIt)
{
    const struct {
        const char* stray;
        Caller caller;
    } cases[] = {{"roads_unfinished.prj", Caller::tool}, {"roads_old1.prj", Caller::dialog}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stray);
        std::ofstream(data() / c.stray, std::ios::binary) << "stray";
        const Finished run = run_cut_short(c.caller, L"roads", [] {});
        EXPECT_EQ(run.exit_code, 0) << run.err;
        const std::string listing = ogrinfo(data() / "roads.shp", "-al -q");
        EXPECT_EQ(occurrences(listing, "label (String) = new"), 3u) << listing;
        EXPECT_EQ(faults::test::file_bytes(data() / c.stray), "stray");
        EXPECT_TRUE(!fs::exists(journal()) || fs::is_empty(journal()));
        fs::remove(data() / c.stray);
    }
}

struct KilledWriteCase {
    const char* name;
    const wchar_t* output;
    bool velkorgp_first;
};

// A window's run killed while it writes its rows, before it keeps its
// output: the next start deletes what it wrote, and the old shapefile is
// all there is, whole under its one name.
TEST_F(Replacements, AWindowsRunKilledWhileWritingLeavesTheOldShapefileWhole)
{
    const KilledWriteCase cases[] = {
        {"replacing_then_velkorgp", L"roads", true},
        {"replacing_then_velkormap", L"roads", false},
        {"new_name", L"fresh", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring output = c.output;
        auto child = faults::test::Child::function(
            [&] {
                utils::staged_output staged = utils::create_feature_class_at_path(
                    com::path_text(data() / (output + L".shp")), label_fields(), true);
                add_rows(staged.feature_class(), 3);
                ::raise(SIGKILL);
                return 0;
            },
            {});
        const Finished run = child.wait();
        ASSERT_EQ(run.signal, SIGKILL) << run.err;
        // The rows went to the unfinished name, and the record says so.
        EXPECT_TRUE(std::any_of(fs::directory_iterator(data()), fs::directory_iterator(), [&](const auto& entry) {
            const std::wstring name = entry.path().filename().wstring();
            return name.starts_with(output + L"_unfinished_") && name.ends_with(L".shp");
        }));
        ASSERT_FALSE(fs::is_empty(journal()));
        next_starts(c.velkorgp_first);
        expect_old_shapefile_whole();
    }
}

std::string host()
{
    char name[256] = {};
    ::gethostname(name, sizeof name - 1);
    return name;
}

std::string identity_line(const std::string& key, const std::string& extension, const win::file_identity& id)
{
    return key + "=" + extension + " " + std::to_string(id.device) + " " + std::to_string(id.inode) + " " +
        std::to_string(id.born) + " " + std::to_string(id.size) + " " + std::to_string(id.modified) + "\n";
}

void write_file(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Records a start may find that no run of this host wrote as they stand,
// and entries of the journal that are no records at all. Each case: its
// name, and what is planted in the journal folder `journal` for the data
// folder `data`.
struct HostileCase {
    const char* name;
    std::function<void(const fs::path& journal, const fs::path& data)> plant;
    // A text the first start names the entry with, once.
    std::string named;
};

// The run id of the records planted here.
const std::string planted_run = "0123456789abcdef";

std::string record_head(const fs::path& workspace)
{
    return "kind=1\nworkspace=" + workspace.string() + "\nhost=" + host() + "\nprocess=1\nrun=" + planted_run +
        "\nname=roads\n";
}

std::vector<HostileCase> hostile_cases()
{
    using win::regular_file_identity;
    return {
        {"planted_writing",
         [](const fs::path& journal, const fs::path& data) {
             write_file(journal / "planted.replacement",
                        record_head(data) + "unfinished=roads_unfinished\naside=\nstage=writing\nend\n");
         },
         "planted.replacement"},
        {"stale_writing_inode_reused",
         [](const fs::path& journal, const fs::path& data) {
             auto id = *regular_file_identity(data / "roads_unfinished2.dbf");
             id.born -= 1'000'000'000;
             write_file(journal / "stale.replacement",
                        record_head(data) + "unfinished=roads_unfinished2\naside=\n" +
                            identity_line("made", ".dbf", id) + "stage=writing\nend\n");
         },
         "stale.replacement"},
        {"stale_swapping_changed_since",
         [](const fs::path& journal, const fs::path& data) {
             auto id = *regular_file_identity(data / "roads_old1.dbf");
             id.size += 1;
             write_file(journal / "changed.replacement",
                        record_head(data) + "unfinished=\naside=roads_old1\n" + identity_line("old", ".dbf", id) +
                            "stage=swapping\nend\n");
         },
         "changed.replacement"},
        {"planted_standing",
         [](const fs::path& journal, const fs::path& data) {
             write_file(journal / "standing.replacement",
                        record_head(data) + "unfinished=\naside=roads_old2\nstage=standing\nend\n");
         },
         "standing.replacement"},
        {"workspace_is_a_fifo",
         [](const fs::path& journal, const fs::path& data) {
             ::mkfifo((data.parent_path() / "pipe").c_str(), 0600);
             write_file(journal / "pipe.replacement",
                        record_head(data.parent_path() / "pipe") + "unfinished=roads_unfinished_" + planted_run +
                            "\naside=\nstage=writing\nend\n");
         },
         "pipe', which is not there"},
        {"workspace_is_gone",
         [](const fs::path& journal, const fs::path& data) {
             write_file(journal / "gone.replacement",
                        record_head(data / "gone") + "unfinished=roads_unfinished_" + planted_run +
                            "\naside=\nstage=writing\nend\n");
         },
         "gone', which is not there"},
        {"fifo",
         [](const fs::path& journal, const fs::path&) { ::mkfifo((journal / "fifo.replacement").c_str(), 0600); },
         "fifo.replacement"},
        {"folder",
         [](const fs::path& journal, const fs::path&) { fs::create_directory(journal / "folder.replacement"); },
         "folder.replacement"},
        {"link_to_a_fifo",
         [](const fs::path& journal, const fs::path&) {
             ::mkfifo((journal / "target").c_str(), 0600);
             fs::create_symlink(journal / "target", journal / "link.replacement");
         },
         "link.replacement"},
        {"huge_sparse_file",
         [](const fs::path& journal, const fs::path&) {
             write_file(journal / "huge.replacement", "kind=1\n");
             fs::resize_file(journal / "huge.replacement", std::uintmax_t(1) << 30);
         },
         "huge.replacement"},
        {"ten_megabyte_line",
         [](const fs::path& journal, const fs::path&) {
             write_file(journal / "long.replacement", "kind=1\nworkspace=" + std::string(10 << 20, 'x') + "\n");
         },
         "long.replacement"},
        {"unreadable",
         [](const fs::path& journal, const fs::path& data) {
             write_file(journal / "locked.replacement",
                        record_head(data) + "unfinished=roads_unfinished\naside=\nstage=writing\nend\n");
             fs::permissions(journal / "locked.replacement", fs::perms::none);
         },
         "locked.replacement"},
    };
}

// Stale, planted and odd entries of the journal leave every file of the
// user's byte for byte, are named once each, and hold no start up.
TEST_F(Replacements, HostileJournalEntriesLeaveTheUsersFilesAlone)
{
    // The user's own datasets under the names a run would use.
    for (const char* name : {"roads_unfinished.shp", "roads_unfinished2.shp", "roads_old1.shp", "roads_old2.shp"})
        gp::test::write_layer(data(), {name, wkbPoint, {{"label", OFTString}}, {{"POINT (5 6)", "mine"}}, 4326});
    const auto data_before = faults::test::folder_bytes(data());
    fs::create_directories(journal());
    const auto cases = hostile_cases();
    for (const auto& one : cases)
        one.plant(journal(), data());
    faults::test::hand_over(dir_.path());

    // As a user, for whom an unreadable record is one.
    const faults::test::ChildSetup user{std::nullopt, true, std::nullopt};
    const std::vector<std::string> map_start{"--screenshot", (dir_ / "start.png").string(), "--overwrite",
                                             (data() / "roads.shp").string()};
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        const Finished first = start == 0 ? velkorgp({"list"}, user) : velkormap(map_start, user);
        EXPECT_EQ(first.exit_code, 0) << first.err;
        for (const auto& one : cases) {
            if (start == 0 || one.named.find("replacement") != std::string::npos) {
                EXPECT_EQ(occurrences(first.err, one.named), 1u) << one.name << "\n" << first.err;
            }
        }
        EXPECT_EQ(faults::test::folder_bytes(data()), data_before);
    }
    const std::string listing = ogrinfo(data() / "roads_unfinished.shp", "-al -q");
    EXPECT_EQ(occurrences(listing, "label (String) = mine"), 1u) << listing;
}

// Ten thousand records of workspaces that are gone: the first start drops
// them, naming a few and counting the rest in one note, and touches nothing
// but the journal. How long it takes is measured in bench/journal_startup.sh.
TEST_F(Replacements, TenThousandStaleRecordsAreDroppedAtOneStart)
{
    fs::create_directories(journal());
    for (int i = 0; i < 10000; ++i)
        write_file(journal() / (std::to_string(i) + ".replacement"),
                   record_head(dir_ / ("gone" + std::to_string(i))) + "unfinished=roads_unfinished_" + planted_run +
                       "\naside=\nstage=writing\nend\n");
    const Finished listed = velkorgp({"list"});
    EXPECT_EQ(listed.exit_code, 0) << listed.err;
    EXPECT_EQ(occurrences(listed.err, "which is not there or is no workspace, was dropped"), 5u) << listed.err;
    EXPECT_EQ(occurrences(listed.err, "The records of 9995 more replacements in workspaces"), 1u) << listed.err;
    EXPECT_TRUE(fs::is_empty(journal()));
    EXPECT_EQ(faults::test::folder_bytes(data()), before_);
}

// A run failing once, with EIO, at each rename of its files and of its
// record: it says whether it went through, and after the next start the
// output is wholly the old one (it failed) or wholly the new one.
class FailingOnceAtEachRename : public Replacements, public ::testing::WithParamInterface<Caller> {
protected:
    // The replacement in a child whose renames in the data folder and the
    // journal are counted; `fail_at` fails with EIO (0: none). Its exit code
    // and how many renames it made.
    std::pair<int, int> run_failing(int fail_at)
    {
        const auto [report, finished] = faults::test::report_of_child(
            [&] {
                RenameShim::watch({data(), journal()}, RenameShim::Counted::renames);
                RenameShim::fail_call(fail_at, EIO);
                const int code = replace(GetParam(), data(), L"roads");
                return std::to_string(code) + " " + std::to_string(RenameShim::calls());
            },
            {});
        EXPECT_EQ(finished.signal, 0) << finished.err;
        const std::size_t space = report.find(' ');
        if (space == std::string::npos)
            return {-1, 0};
        return {std::stoi(report.substr(0, space)), std::stoi(report.substr(space + 1))};
    }
};

TEST_P(FailingOnceAtEachRename, TheRunSaysTrulyWhetherTheOutputWasReplaced)
{
    const auto [reference, calls] = run_failing(0);
    ASSERT_EQ(reference, 0);
    ASSERT_GE(calls, 6);
    int failed = 0;
    for (int n = 1; n <= calls; ++n) {
        SCOPED_TRACE(n);
        restore_data();
        const auto [code, unused] = run_failing(n);
        next_starts(n % 2 == 1);
        if (code != 0) {
            ++failed;
            expect_old_shapefile_whole();
            continue;
        }
        const std::string listing = ogrinfo(data() / "roads.shp", "-al -q");
        EXPECT_EQ(occurrences(listing, "label (String) = new"), 3u) << listing;
        for (const auto& entry : fs::directory_iterator(data()))
            EXPECT_EQ(entry.path().stem(), "roads") << entry.path();
        EXPECT_EQ(records_left(), "");
    }
    EXPECT_GE(failed, 4);
}

INSTANTIATE_TEST_SUITE_P(Callers, FailingOnceAtEachRename,
                         ::testing::Values(Caller::tool, Caller::dialog, Caller::tool_in_edited_folder),
                         [](const auto& info) { return std::string(caller_name(info.param)); });

// Two faults in a row: the record cannot say that the replacement stands,
// and the run is then killed at each later step. The old shapefile is
// never deleted before its replacement stood, so the next start always has
// it whole to put back, or the new one stood whole.
TEST_F(Replacements, AReplacementThatCouldNotBeRecordedAsStandingKeepsTheOldShapefile)
{
    const auto [log, steps] = steps_of_whole_run(Caller::tool, {data(), journal()});
    ASSERT_FALSE(steps.empty()) << log;
    // The record's last change before the old files go says it stands.
    const auto first_delete = std::find_if(steps.begin(), steps.end(), [&](const std::string& path) {
        return fs::path(path).filename().string().starts_with("roads_old_");
    });
    ASSERT_NE(first_delete, steps.end()) << log;
    const auto stand = std::find_if(std::make_reverse_iterator(first_delete), steps.rend(),
                                    [&](const std::string& path) { return fs::path(path).parent_path() == journal(); });
    ASSERT_NE(stand, steps.rend()) << log;
    const int stand_step = static_cast<int>(steps.rend() - stand);
    restore_data();
    for (int kill = stand_step + 1; kill <= static_cast<int>(steps.size()) + 1; ++kill) {
        SCOPED_TRACE(kill);
        restore_data();
        const auto [unused, run] = faults::test::report_of_child(
            [&] {
                RenameShim::watch({data(), journal()}, RenameShim::Counted::changes);
                RenameShim::fail_call(stand_step, EIO);
                RenameShim::kill_before_call(kill);
                return std::to_string(replace(Caller::tool, data(), L"roads"));
            },
            {});
        next_starts(kill % 2 == 1);
        expect_old_shapefile_whole();
    }
}

// A tool replacing a shapefile in a folder the Editor has open makes the
// new one under the name itself, once the old one is set aside: a kill
// after the driver made the new files, before the run recorded them, leaves
// files under the name that nothing proves the run's. The next start
// touches none of them, nor the old files set aside, and says which files
// are in the way.
TEST_F(Replacements, AToolInAnEditedFolderKilledWhileItMakesTheNewFilesTouchesNothingUnproven)
{
    // The driver's removal of a code page file comes once it made the new
    // .shp and .dbf.
    const auto [log, steps] = steps_of_whole_run(Caller::tool_in_edited_folder, {data()});
    const auto made = std::find(steps.begin(), steps.end(), (data() / "roads.cpg").string());
    ASSERT_NE(made, steps.end()) << log;
    restore_data();
    const auto [unused, run] = faults::test::report_of_child(
        [&, kill = static_cast<int>(made - steps.begin()) + 1] {
            RenameShim::watch({data()}, RenameShim::Counted::changes);
            RenameShim::kill_after_call(kill);
            return std::to_string(replace(Caller::tool_in_edited_folder, data(), L"roads"));
        },
        {});
    ASSERT_EQ(run.signal, SIGKILL) << run.err;
    ASSERT_TRUE(fs::exists(data() / "roads.shp"));
    const auto left = faults::test::folder_bytes(data());
    const Finished start = velkorgp({"list"});
    EXPECT_EQ(start.exit_code, 0) << start.err;
    const std::string& notes = start.err;
    EXPECT_EQ(notes.find("put back"), std::string::npos) << notes;
    EXPECT_EQ(notes.find("deleted"), std::string::npos) << notes;
    EXPECT_NE(notes.find("'roads.shp'"), std::string::npos) << notes;
    EXPECT_EQ(faults::test::folder_bytes(data()), left);
}

// A start while a run makes its record and changes it, the run held by a
// gate before each step: the draft or record it holds, even one that looks
// long left, is never taken from it, and the run goes through.
TEST_F(Replacements, AStartNeverTakesARecordFromARunThatIsMakingIt)
{
    const auto make_record = [&] {
        IFeatureWorkspacePtr workspace = utils::open_workspace(com::path_text(data()));
        try {
            gdb::ReplacementRecord record(IWorkspacePtr(workspace), L"roads");
            record.write_under(record.owned_name(L"unfinished"));
            record.stand();
        } catch (const _com_error&) {
            return 1;
        }
        return 0;
    };
    const auto [counted, reference] = faults::test::report_of_child(
        [&] {
            RenameShim::watch({journal(), data()}, RenameShim::Counted::changes);
            const int made = make_record();
            return std::to_string(made) + " " + std::to_string(RenameShim::calls());
        },
        {});
    // Made, changed twice, said to be finished, removed.
    ASSERT_EQ(counted, "0 5");
    for (int step = 1; step <= 5; ++step) {
        SCOPED_TRACE(step);
        auto run = faults::test::Child::function(
            [&] {
                RenameShim::watch({journal(), data()}, RenameShim::Counted::changes);
                RenameShim::stop_before_call(step);
                return make_record();
            },
            {});
        int status = 0;
        ASSERT_EQ(::waitpid(run.pid(), &status, WUNTRACED), run.pid());
        ASSERT_TRUE(WIFSTOPPED(status));
        for (const auto& entry : fs::directory_iterator(journal()))
            fs::last_write_time(entry.path(), fs::file_time_type::clock::now() - std::chrono::minutes(10));
        const auto notes = gdb::finish_interrupted_replacements();
        EXPECT_TRUE(notes.empty());
        ::kill(run.pid(), SIGCONT);
        const Finished finished = run.wait();
        EXPECT_EQ(finished.exit_code, 0) << finished.err;
    }
    EXPECT_TRUE(fs::is_empty(journal()));
}

}  // namespace
}  // namespace velkor::test
