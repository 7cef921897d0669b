#pragma once
// The files our runs take turns through: one small file of the user's own
// for each dataset, in `velkor-locks-UID` in the temporary folder, named by
// the dataset's path. Nothing is made beside the user's data.
#include <filesystem>

namespace gdb {

// The lock file of the dataset at `path` (absolute or not; links in it are
// followed); empty when the user's folder of lock files cannot be had
// safely.
std::filesystem::path run_lock_file(const std::filesystem::path& path);

}  // namespace gdb
