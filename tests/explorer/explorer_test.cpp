// The crash and fault explorer: every path of the table run once to count
// its file-system steps, then again for each step, killed before or after
// it, failing it with EIO or ENOSPC, or with its folder turning read-only
// there; and the start-up repair that follows a kill, killed at each of its
// own steps. After each, the next starts of both programs, and then every
// check of explorer_checks.h.
#include <gtest/gtest.h>
#include <signal.h>

#include <iostream>
#include <set>
#include <sstream>

#include "tests/explorer/explorer_paths.h"
#include "tests/explorer/known_findings.h"
#include "tests/support/sanitized_build.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace velkor::test::explorer {
namespace {

using faults::test::Finished;
using fault_shim::Mode;

// A sweep: a mode of the shim at each step of the run, or kills of the
// start-up repair after a kill of the run at each step.
enum class Sweep { kill_before, kill_after, eio, enospc, read_only, repair_kill };

const Sweep sweeps[] = {Sweep::kill_before, Sweep::kill_after, Sweep::eio,
                        Sweep::enospc,      Sweep::read_only,  Sweep::repair_kill};

Mode mode_of(Sweep sweep)
{
    switch (sweep) {
    case Sweep::kill_before:
        return Mode::kill_before;
    case Sweep::eio:
        return Mode::eio;
    case Sweep::enospc:
        return Mode::enospc;
    case Sweep::read_only:
        return Mode::read_only;
    case Sweep::kill_after:
    case Sweep::repair_kill:
        break;
    }
    return Mode::kill_after;
}

const char* sweep_name(Sweep sweep)
{
    return sweep == Sweep::repair_kill ? "repair_kill" : fault_shim::mode_name(mode_of(sweep));
}

std::string step_text(const std::vector<fault_shim::Step>& steps, int n)
{
    if (n < 1 || n > static_cast<int>(steps.size()))
        return "step " + std::to_string(n);
    const auto& step = steps[static_cast<std::size_t>(n - 1)];
    return "step " + std::to_string(n) + " (" + step.call + " " + step.path + ")";
}

// What a sweep met: the points it acted at, and the faults found at each.
struct Findings {
    int points = 0;
    std::vector<std::pair<std::string, std::vector<std::string>>> faulty;

    void add(const std::string& where, std::vector<std::string> faults)
    {
        ++points;
        if (!faults.empty())
            faulty.emplace_back(where, std::move(faults));
    }
};

// Each sweep is cut into parts, one test each, that take every parts-th
// step, so that CTest runs them side by side and none runs long.
constexpr int parts = 4;

class Explorer : public ::testing::TestWithParam<std::tuple<std::size_t, Sweep, int>> {
protected:
    const PathRow& row() const { return path_rows()[std::get<0>(GetParam())]; }
    Sweep sweep() const { return std::get<1>(GetParam()); }
    int part() const { return std::get<2>(GetParam()); }

    // The starts after a fault, and every check; `run_notes` is what the
    // run itself printed.
    std::vector<std::string> start_and_check(const Checker& checker)
    {
        world_.age_records();
        const Finished first = world_.start_velkorgp();
        const Finished second = world_.start_velkormap();
        std::vector<std::string> faults = checker.faults_after_starts(first.err + second.err);
        if (first.exit_code != 0)
            faults.push_back("velkorgp list failed: " + first.err);
        if (second.exit_code != 0)
            faults.push_back("velkormap --screenshot failed: " + second.err);
        return faults;
    }

    // The run faulted at step `n`, the starts, the checks. The starts after
    // a run that left what an earlier point left (`states`) are not
    // repeated.
    void sweep_run(const Checker& checker, int n, Findings& findings, std::set<std::string>& states)
    {
        const fs::path log = world_.logs() / "point.log";
        fs::remove(log);
        const Mode mode = mode_of(sweep());
        const Finished run = world_.run(row().run(world_), {mode, n}, log);
        const auto steps = fault_shim::read_log(log);
        if (static_cast<int>(steps.size()) < n)
            return;  // this run took fewer steps and never met the fault
        std::vector<std::string> faults;
        if (fault_shim::is_kill(mode)) {
            if (run.signal != SIGKILL)
                faults.push_back("the run was not killed: " + run.err);
        } else if (run.signal != 0) {
            faults.push_back("the run ended by signal " + std::to_string(run.signal) + ": " + run.err);
        } else if (run.exit_code == 0) {
            if (checker.whole_now() != Whole::new_state)
                faults.push_back("the run reported success but its output is not whole and new: " + run.out);
            const std::string& call = steps[static_cast<std::size_t>(n - 1)].call;
            if (mode != Mode::read_only && (call == "fsync" || call == "fdatasync"))
                faults.push_back("a failed " + call + " was reported as success");
        }
        const bool failed = !fault_shim::is_kill(mode) && run.exit_code != 0;
        if (!states.insert(world_.state_key()).second) {
            findings.add(step_text(steps, n), std::move(faults));
            return;
        }
        auto after = start_and_check(checker);
        if (failed && checker.whole_now() == Whole::new_state)
            after.push_back("the run reported failure but its output stands: " + run.out);
        faults.insert(faults.end(), after.begin(), after.end());
        findings.add(step_text(steps, n), std::move(faults));
    }

    // The run killed after step `n`, then the first start killed at each
    // step of its repair, the starts, the checks. A repair that takes the
    // same steps as one swept already (`repairs`) is not swept again.
    void sweep_repair(const Checker& checker, int n, Findings& findings, std::set<std::string>& repairs)
    {
        const Finished run = world_.run(row().run(world_), {Mode::kill_after, n});
        if (run.signal != SIGKILL)
            return;
        world_.age_records();
        world_.keep("killed");
        const fs::path log = world_.logs() / "repair.log";
        fs::remove(log);
        world_.start_velkorgp({}, log);
        const auto steps = fault_shim::read_log(log);
        std::string taken;
        for (const auto& step : steps)
            taken += step.call + " " + step.path + "\n";
        if (!repairs.insert(taken).second)
            return;
        const int repair_steps = static_cast<int>(steps.size());
        for (int m = 1; m <= repair_steps; ++m) {
            world_.restore("killed");
            world_.age_records();
            fs::remove(log);
            const Finished killed = world_.start_velkorgp({Mode::kill_before, m}, log);
            std::vector<std::string> faults;
            if (killed.signal != SIGKILL && static_cast<int>(fault_shim::read_log(log).size()) >= m)
                faults.push_back("the start was not killed: " + killed.err);
            auto after = start_and_check(checker);
            faults.insert(faults.end(), after.begin(), after.end());
            findings.add("run killed after step " + std::to_string(n) + ", its repair killed before " +
                             step_text(fault_shim::read_log(log), m),
                         std::move(faults));
        }
    }

    TempDir dir_;
    World world_{dir_.path()};
    ScopedEnv registry_{"VELKOR_REGISTRY_DIR", world_.registry().string()};
    ScopedEnv home_{"HOME", world_.home().string()};
    ScopedEnv tmp_{"TMPDIR", world_.tmp().string()};
};

TEST_P(Explorer, EveryStepHolds)
{
    if (sanitized_build)
        GTEST_SKIP() << "the shim is preloaded into programs built without the sanitizers' runtime";
    if (const char* finding = known_finding(row().name(), sweep_name(sweep())))
        GTEST_SKIP() << "known finding: " << finding;

    const Finished registered = world_.start_velkorgp();
    ASSERT_EQ(registered.exit_code, 0) << registered.err;
    row().make(world_);
    Checker checker(world_, row().written(world_));
    checker.take_before();
    world_.keep("before");

    // A run that goes through, its steps counted.
    const fs::path log = world_.logs() / "reference.log";
    const Finished reference = world_.run(row().run(world_), {}, log);
    ASSERT_EQ(reference.exit_code, 0) << reference.out << reference.err;
    const int steps = static_cast<int>(fault_shim::read_log(log).size());
    ASSERT_GT(steps, 0);
    checker.take_new();
    ASSERT_TRUE(checker.changes());
    EXPECT_EQ(start_and_check(checker), std::vector<std::string>{});

    Findings findings;
    std::set<std::string> repairs;
    std::set<std::string> states;
    for (int n = 1 + part(); n <= steps; n += parts) {
        world_.restore("before");
        if (sweep() == Sweep::repair_kill)
            sweep_repair(checker, n, findings, repairs);
        else
            sweep_run(checker, n, findings, states);
    }

    std::cout << row().name() << " " << sweep_name(sweep()) << " part " << part() + 1 << ": " << steps
              << " steps, " << findings.points
              << " points, " << findings.faulty.size() << " with faults\n";
    RecordProperty("steps", steps);
    RecordProperty("points", findings.points);
    RecordProperty("faulty_points", static_cast<int>(findings.faulty.size()));
    // A repair sweep meets no point where no kill leaves anything to repair.
    if (sweep() != Sweep::repair_kill) {
        EXPECT_GT(findings.points, 0);
    }
    for (const auto& [where, faults] : findings.faulty) {
        std::ostringstream text;
        for (const auto& fault : faults)
            text << "\n  " << fault;
        ADD_FAILURE() << where << ":" << text.str();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, Explorer,
    ::testing::Combine(::testing::Range(std::size_t{0}, path_rows().size()), ::testing::ValuesIn(sweeps),
                       ::testing::Range(0, parts)),
    [](const auto& info) {
        return path_rows()[std::get<0>(info.param)].name() + "_" + sweep_name(std::get<1>(info.param)) + "_part" +
            std::to_string(std::get<2>(info.param) + 1);
    });

}  // namespace
}  // namespace velkor::test::explorer
