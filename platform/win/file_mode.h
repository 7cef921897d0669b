#pragma once
// The permission bits of a file written anew over another.
#include <sys/types.h>

#include <filesystem>

namespace win {

// The mode a file written beside `path` and renamed over it gets: that of
// the regular file at `path`, so a private file stays private, else the
// usual 0644.
mode_t saved_file_mode(const std::filesystem::path& path);

}  // namespace win
