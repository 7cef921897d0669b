#pragma once
// Root passes over file modes, and CI runs as root: a test of a place that
// cannot be written runs itself again as an unprivileged user there.
#include <filesystem>
#include <vector>

namespace velkor::test {

// The user such a run takes ("nobody").
inline constexpr unsigned unprivileged_user_id = 65534;

// False when this process is not root: the test goes on. As root, runs the
// current test again in a child process as the unprivileged user, reports
// its failures here and gives true: the test then ends. `handed_over`
// (existing files, such as pictures the child replaces) become that user's.
bool rerun_unprivileged_when_root(const std::vector<std::filesystem::path>& handed_over = {});

}  // namespace velkor::test
