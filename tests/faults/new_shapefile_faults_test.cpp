// A new shapefile whose making meets a failed step: the step that makes its
// .cpg, and the steps of the twin whose header makes its empty .dbf whole.
// The run fails, saying so, and leaves nothing of the new shapefile behind; the next
// start leaves no record either. A run killed while it makes those files,
// before it could record them, leaves them to the next start, which
// deletes them.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>

#include "tests/faults/fault_fixture.h"
#include "tests/support/fault_shim.h"
#include "tests/support/sanitized_build.h"
#include "tests/support/scoped_env.h"

namespace faults::test {
namespace {

namespace fs = std::filesystem;
namespace shim = velkor::test::fault_shim;
using velkor::test::ScopedEnv;

// A path with the run id the run's own names carry taken out:
// "fresh_unfinished_0123456789abcdef.dbf" reads "fresh_unfinished.dbf".
std::string without_run_id(const std::string& path)
{
    static const std::regex run_id("_(unfinished|old)_[0-9a-f]{16}");
    return std::regex_replace(path, run_id, "_$1");
}

struct FailedStep {
    const char* what;
    // The first step of one of these calls whose path ends so, after the
    // twin's first step when asked, or the last such step.
    std::vector<std::string> calls;
    const char* path_end;
    bool after_twin = false;
    bool last = false;
    // What the failed run says.
    const char* message = "Cannot create 'fresh_unfinished_";
};

const FailedStep failed_steps[] = {
    {"making the .cpg", {"open", "fopen", "creat", "mkostemps"}, "/fresh_unfinished.cpg"},
    {"the twin's .dbf header", {"fwrite", "write", "pwrite"}, "/fresh_unfinished_packed.dbf", false, true},
    {"the header's copy onto the .dbf", {"fwrite", "write", "pwrite"}, "/fresh_unfinished.dbf", true},
    {"the last sync of the folder", {"fsync"}, "/data", false, true, "could not be written to the disk"},
};

class ShapefileOutput : public FaultTest {
protected:
    // The split into a new shapefile, under the shim; `mode` acts at the
    // step `failed_at`.
    Finished split(const fs::path& log, std::optional<int> failed_at = {}, shim::Mode mode = shim::Mode::eio,
                   const std::string& output = "fresh")
    {
        std::vector<std::unique_ptr<ScopedEnv>> env;
        env.push_back(std::make_unique<ScopedEnv>("LD_PRELOAD", shim::library().string()));
        env.push_back(std::make_unique<ScopedEnv>(shim::watch_variable, at("data")));
        env.push_back(std::make_unique<ScopedEnv>(shim::log_variable, log.string()));
        if (failed_at) {
            env.push_back(std::make_unique<ScopedEnv>(shim::mode_variable, shim::mode_name(mode)));
            env.push_back(std::make_unique<ScopedEnv>(shim::at_variable, std::to_string(*failed_at)));
        }
        std::vector<std::string> arguments{"run", "VelkorPro_Multipart2Singlepart", "--overwrite", at("in/parts.shp"),
                                           at("data/" + output + ".shp")};
        Child child = start(VELKORGP_PATH, arguments);
        env.clear();
        return child.wait();
    }

    std::vector<std::string> data_files() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_.path() / "data"))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The data folder emptied after a whole run, and the step of that run
    // that `step` names; 0 when it took none. The input has the coordinate
    // system `epsg` (0: none).
    int step_of_whole_run(const FailedStep& step, int epsg = 0)
    {
        register_tools();
        fs::create_directories(dir_.path() / "data");
        fs::create_directories(dir_.path() / "in");
        write_parts(dir_.path(), "in/parts.shp", 20, epsg);
        const Finished whole = split(logs() / "whole.log");
        EXPECT_EQ(whole.exit_code, 0) << whole.err;
        const auto steps = shim::read_log(logs() / "whole.log");
        for (const auto& entry : fs::directory_iterator(dir_.path() / "data"))
            fs::remove(entry.path());
        bool twin = false;
        int found = 0;
        for (std::size_t i = 0; i < steps.size() && (found == 0 || step.last); ++i) {
            twin |= steps[i].path.find("_packed.") != std::string::npos;
            if ((twin || !step.after_twin) &&
                std::find(step.calls.begin(), step.calls.end(), steps[i].call) != step.calls.end() &&
                without_run_id(steps[i].path).ends_with(step.path_end))
                found = static_cast<int>(i) + 1;
        }
        return found;
    }

    // After the next start: no file of the run and no record are left.
    void expect_nothing_left_after_a_start(const FailedStep& step)
    {
        const Finished next = velkorgp({"list"});
        EXPECT_EQ(next.exit_code, 0) << next.err;
        EXPECT_EQ(data_files(), std::vector<std::string>{}) << step.what << "\n" << next.err;
        const fs::path journal = registry() / "replacements";
        EXPECT_TRUE(!fs::exists(journal) || fs::is_empty(journal)) << step.what;
    }
};

std::string read_text(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class NewShapefileFaults : public ShapefileOutput, public ::testing::WithParamInterface<FailedStep> {};

TEST_P(NewShapefileFaults, TheRunFailsAndLeavesNothing)
{
    if (velkor::test::sanitized_build)
        GTEST_SKIP() << "the shim is preloaded into programs built without the sanitizers' runtime";
    const FailedStep& step = GetParam();
    const int n = step_of_whole_run(step);
    ASSERT_GT(n, 0) << "the run took no step " << step.what;

    const Finished failed = split(logs() / "failed.log", n);
    EXPECT_EQ(failed.signal, 0) << step.what << ": " << failed.err;
    EXPECT_NE(failed.exit_code, 0) << step.what << ": " << failed.out;
    EXPECT_NE((failed.out + failed.err).find(step.message), std::string::npos) << failed.out << failed.err;
    EXPECT_EQ(data_files(), std::vector<std::string>{}) << step.what;
    expect_nothing_left_after_a_start(step);
}

INSTANTIATE_TEST_SUITE_P(Steps, NewShapefileFaults, ::testing::ValuesIn(failed_steps), [](const auto& info) {
    return std::to_string(info.index);
});

// Kills right after a step that made a file of the new shapefile, before
// the run recorded what it made.
const FailedStep kill_points[] = {
    {"making the .shp", {"open", "fopen"}, "/fresh_unfinished.shp"},
    {"making the .dbf", {"open", "fopen"}, "/fresh_unfinished.dbf"},
    {"making the .cpg", {"open", "fopen"}, "/fresh_unfinished.cpg"},
    {"making the twin's .dbf", {"open", "fopen"}, "/fresh_unfinished_packed.dbf"},
    {"making the twin's .shx", {"open", "fopen"}, "/fresh_unfinished_packed.shx"},
    {"the header's copy onto the .dbf", {"fwrite", "write", "pwrite"}, "/fresh_unfinished.dbf", true},
};

class KilledNewShapefile : public NewShapefileFaults {};

TEST_P(KilledNewShapefile, TheNextStartDeletesWhatTheRunMade)
{
    if (velkor::test::sanitized_build)
        GTEST_SKIP() << "the shim is preloaded into programs built without the sanitizers' runtime";
    const FailedStep& step = GetParam();
    const int n = step_of_whole_run(step);
    ASSERT_GT(n, 0) << "the run took no step " << step.what;

    const Finished killed = split(logs() / "killed.log", n, shim::Mode::kill_after);
    ASSERT_EQ(killed.signal, SIGKILL) << step.what << ": " << killed.err;
    ASSERT_NE(data_files(), std::vector<std::string>{}) << step.what;
    expect_nothing_left_after_a_start(step);
}

INSTANTIATE_TEST_SUITE_P(Steps, KilledNewShapefile, ::testing::ValuesIn(kill_points), [](const auto& info) {
    return std::to_string(info.index);
});

// A replaced shapefile stands once the new one has its name; an old file
// the driver could not delete after that is not left for good: the record
// stays, and the next start deletes it.
TEST_F(ShapefileOutput, AnOldFileThatCannotBeDeletedGoesAtTheNextStart)
{
    if (velkor::test::sanitized_build)
        GTEST_SKIP() << "the shim is preloaded into programs built without the sanitizers' runtime";
    const FailedStep deletion{"deleting the old .dbf", {"unlink", "unlinkat", "remove"}, "/out_old.dbf"};
    step_of_whole_run(deletion);
    write_parts(dir_.path(), "data/out.shp", 3);
    const Finished whole = split(logs() / "replaced.log", {}, shim::Mode::eio, "out");
    ASSERT_EQ(whole.exit_code, 0) << whole.err;
    const auto steps = shim::read_log(logs() / "replaced.log");
    const auto found = std::find_if(steps.begin(), steps.end(), [&](const shim::Step& step) {
        return std::find(deletion.calls.begin(), deletion.calls.end(), step.call) != deletion.calls.end() &&
            without_run_id(step.path).ends_with(deletion.path_end);
    });
    ASSERT_NE(found, steps.end()) << "the run deleted no old .dbf";
    ASSERT_EQ(gp::test::read_layer(dir_.path(), "data/out.shp").features.size(), 40u);
    const std::vector<std::string> replaced = data_files();

    for (const auto& entry : fs::directory_iterator(dir_.path() / "data"))
        fs::remove(entry.path());
    write_parts(dir_.path(), "data/out.shp", 3);
    const Finished failed =
        split(logs() / "failed.log", static_cast<int>(found - steps.begin()) + 1, shim::Mode::eio, "out");
    EXPECT_EQ(failed.exit_code, 0) << failed.out << failed.err;
    const auto files = data_files();
    EXPECT_TRUE(std::any_of(files.begin(), files.end(), [](const std::string& name) {
        return without_run_id(name) == "out_old.dbf";
    })) << failed.err;
    EXPECT_EQ(gp::test::read_layer(dir_.path(), "data/out.shp").features.size(), 40u);

    const Finished next = velkorgp({"list"});
    EXPECT_EQ(next.exit_code, 0) << next.err;
    EXPECT_EQ(data_files(), replaced) << next.err;
    EXPECT_EQ(gp::test::read_layer(dir_.path(), "data/out.shp").features.size(), 40u);
    const fs::path journal = registry() / "replacements";
    EXPECT_TRUE(!fs::exists(journal) || fs::is_empty(journal));
}

// The new shapefile's .prj written again as it takes its name, by a driver
// that does not check that write, or its last write: a full disk there
// loses nothing, the run ends with the whole .prj or fails naming it.
TEST_F(ShapefileOutput, AFailedRewriteOfTheProjectionFileKeepsItsText)
{
    if (velkor::test::sanitized_build)
        GTEST_SKIP() << "the shim is preloaded into programs built without the sanitizers' runtime";
    const FailedStep rewrite{"writing the .prj again", {"fwrite", "write"}, "/fresh_unfinished.prj", false, true};
    const int n = step_of_whole_run(rewrite, 32633);
    ASSERT_GT(n, 0) << "the run took no step " << rewrite.what;
    const Finished whole = split(logs() / "whole_again.log");
    ASSERT_EQ(whole.exit_code, 0) << whole.err;
    const std::string prj = read_text(dir_.path() / "data/fresh.prj");
    ASSERT_FALSE(prj.empty());
    for (const auto& entry : fs::directory_iterator(dir_.path() / "data"))
        fs::remove(entry.path());

    // The new files are closed before they take their name, so the last
    // write of the .prj may be its first: then the run fails naming it and
    // leaves no shapefile of that name.
    const Finished full = split(logs() / "full.log", n, shim::Mode::enospc);
    if (full.exit_code == 0) {
        EXPECT_EQ(read_text(dir_.path() / "data/fresh.prj"), prj);
    } else {
        EXPECT_NE((full.out + full.err).find(".prj' could not be written"), std::string::npos) << full.out << full.err;
        EXPECT_FALSE(fs::exists(dir_.path() / "data/fresh.shp"));
        EXPECT_FALSE(fs::exists(dir_.path() / "data/fresh.prj"));
    }
}

// A folder that turns read-only before the new files take their name: the
// run fails saying why, and what it could not delete there is left to the
// next start, which deletes it once the folder can be written again.
TEST_F(ShapefileOutput, AFolderTurnedReadOnlyLeavesTheNewFilesToTheNextStart)
{
    if (velkor::test::sanitized_build)
        GTEST_SKIP() << "the shim is preloaded into programs built without the sanitizers' runtime";
    const FailedStep naming{"the new files taking their name", {"rename", "renameat", "renameat2"},
                            "/fresh_unfinished.shp"};
    const int n = step_of_whole_run(naming);
    ASSERT_GT(n, 0) << "the run took no step " << naming.what;

    const Finished failed = split(logs() / "read_only.log", n, shim::Mode::read_only);
    EXPECT_EQ(failed.signal, 0) << failed.err;
    EXPECT_NE(failed.exit_code, 0) << failed.out;
    EXPECT_NE((failed.out + failed.err).find("Permission denied"), std::string::npos) << failed.out << failed.err;
    EXPECT_NE(data_files(), std::vector<std::string>{});
    expect_nothing_left_after_a_start(naming);
}

}  // namespace
}  // namespace faults::test
