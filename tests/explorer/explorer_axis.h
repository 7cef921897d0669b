#pragma once
// What the explorer's axes beside the table's sweeps share: a row of the
// table by its name, the folder the worlds lie in, and the sample of a
// run's steps.
#include <filesystem>
#include <string>
#include <vector>

#include "tests/explorer/explorer_paths.h"
#include "tests/support/fault_shim.h"

namespace velkor::test::explorer {

const PathRow& path_row(const std::string& name);

// A folder in memory when it has room, as a point's copies and syncs then
// cost no disk; the usual temporary folder otherwise.
fs::path scratch_root();

// The sampled steps (`step_sample.h`) among `steps`, from `first` (from 1)
// on: a record of `world`'s journals is told apart by its folder and kind,
// not by its random name.
std::vector<int> sampled_steps(const World& world, const std::vector<fault_shim::Step>& steps, int first = 1);

}  // namespace velkor::test::explorer
