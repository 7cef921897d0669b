// The starter runs each program as the program runs itself: from the same
// world, the same exit, the same words, the same steps under the shim and the
// same picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "tests/explorer/explorer_paths.h"
#include "tests/support/sanitized_build.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace velkor::test::explorer {
namespace {

// What the starts give from one world.
struct Outcome {
    faults::test::Finished run;
    std::vector<std::string> calls;
    faults::test::Finished list;
    faults::test::Finished desktop;
    std::string picture;
};

// `err` without the progress lines a run longer than a second prints
// ("Running TOOL: 1 s, ..."): how many there are depends on the machine's load.
std::string without_progress(const std::string& err)
{
    std::string kept;
    std::size_t start = 0;
    while (start < err.size()) {
        const std::size_t end = std::min(err.find('\n', start), err.size() - 1);
        const std::string line = err.substr(start, end + 1 - start);
        if (!line.starts_with("Running "))
            kept += line;
        start = end + 1;
    }
    return kept;
}

Outcome start_each(const World& world, const PathRow& row)
{
    world.restore("before");
    Outcome outcome;
    const fs::path log = world.logs() / "steps.log";
    fs::remove(log);
    outcome.run = world.run(row.run(world), {}, log);
    for (const auto& step : fault_shim::read_log(log))
        outcome.calls.push_back(step.call);
    outcome.list = world.start_velkorgp();
    fs::remove(world.logs() / "start.png");
    outcome.desktop = world.start_velkormap();
    outcome.picture = faults::test::file_bytes(world.logs() / "start.png");
    return outcome;
}

TEST(ExplorerStarter, RunsEachProgramAsItRunsItself)
{
    if (sanitized_build)
        GTEST_SKIP() << "the shim is preloaded into programs built without the sanitizers' runtime";
    TempDir dir;
    World world(dir.path());
    const ScopedEnv registry("VELKOR_REGISTRY_DIR", world.registry().string());
    const ScopedEnv home("HOME", world.home().string());
    const ScopedEnv tmp("TMPDIR", world.tmp().string());
    const auto& rows = path_rows();
    const auto row = std::find_if(rows.begin(), rows.end(),
                                  [](const PathRow& one) { return one.name() == "tool_replace_file_gdb"; });
    ASSERT_NE(row, rows.end());
    ASSERT_EQ(world.start_velkorgp().exit_code, 0);
    row->make(world);
    world.keep("before");

    Outcome as_programs;
    {
        const ScopedEnv exec("VELKOR_EXPLORER_EXEC", "1");
        as_programs = start_each(world, *row);
    }
    const Outcome forked = start_each(world, *row);

    ASSERT_EQ(as_programs.run.exit_code, 0) << as_programs.run.err;
    ASSERT_EQ(as_programs.desktop.exit_code, 0) << as_programs.desktop.err;
    ASSERT_FALSE(as_programs.picture.empty());
    for (const auto& [name, one, other] :
         {std::tuple{"run", as_programs.run, forked.run}, std::tuple{"list", as_programs.list, forked.list},
          std::tuple{"desktop", as_programs.desktop, forked.desktop}}) {
        EXPECT_EQ(one.exit_code, other.exit_code) << name << ": " << other.err;
        EXPECT_EQ(one.signal, other.signal) << name;
        EXPECT_EQ(one.out, other.out) << name;
        EXPECT_EQ(without_progress(one.err), without_progress(other.err)) << name;
    }
    EXPECT_EQ(as_programs.calls, forked.calls);
    EXPECT_TRUE(as_programs.picture == forked.picture) << "the pictures differ";
}

}  // namespace
}  // namespace velkor::test::explorer
