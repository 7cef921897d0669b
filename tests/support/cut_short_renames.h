#pragma once
// Renames cut short on purpose, file by file as a driver renames a
// shapefile: the process that links cut_short_renames.cpp (and exports its
// rename(), see tests/replacements/CMakeLists.txt) counts the renames of
// files in one folder, and at the chosen one is killed right after it or
// has it fail.
#include <filesystem>

namespace velkor::test {

// From now on, the `count`th rename of a file in `folder` ends the process
// with SIGKILL once it is done.
void kill_after_rename(const std::filesystem::path& folder, int count);
// From now on, the `count`th rename of a file in `folder` fails with
// `error` and moves nothing.
void fail_rename(const std::filesystem::path& folder, int count, int error);

}  // namespace velkor::test
