#pragma once
// What the explorer's sweeps share: a row of the table by its name, the
// folder the worlds lie in, the sample of a run's steps, and how a run's
// end is judged.
#include <filesystem>
#include <string>
#include <vector>

#include "tests/explorer/explorer_checks.h"
#include "tests/explorer/explorer_paths.h"
#include "tests/faults/faulty_child.h"
#include "tests/support/fault_shim.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace velkor::test::explorer {

const PathRow& path_row(const std::string& name);

// A folder in memory when it has room, as a point's copies and syncs then
// cost no disk; the usual temporary folder otherwise.
fs::path scratch_root();

// The sampled steps (`step_sample.h`) among `steps`, from `first` (from 1)
// on: a record of `world`'s journals is told apart by its folder and kind,
// not by its random name.
std::vector<int> sampled_steps(const World& world, const std::vector<fault_shim::Step>& steps, int first = 1);

// The faults of how a run met with `mode` ended: a kill that did not end
// it, another signal that did, or success without its output whole and new.
std::vector<std::string> faults_of_run_end(const faults::test::Finished& run, fault_shim::Mode mode,
                                           const Checker& checker);

// A test's world in a fresh folder, with the programs' registry, home and
// temporary folder inside it: a fixture's first base, so that the world
// stands before anything of the fixture's own.
class WorldOfATest {
protected:
    ScopedEnv scratch_{"TMPDIR", scratch_root().string()};
    TempDir dir_;
    World world_{dir_.path()};
    ScopedEnv registry_{"VELKOR_REGISTRY_DIR", world_.registry().string()};
    ScopedEnv home_{"HOME", world_.home().string()};
    ScopedEnv tmp_{"TMPDIR", world_.tmp().string()};
};

}  // namespace velkor::test::explorer
