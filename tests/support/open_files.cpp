/*
 * Both checks read this process's own entries under /proc/self: the links of its open descriptors,
 * and its memory map.
 */
#include "tests/support/open_files.h"

#include <fstream>
#include <string>
#include <system_error>

namespace velkor::test {

namespace fs = std::filesystem;

bool holds_file_in(const fs::path& folder)
{
    std::error_code ignored;
    // Only files directly in the folder match; an unreadable link gives an empty path.
    for (const auto& entry : fs::directory_iterator("/proc/self/fd"))
        if (fs::read_symlink(entry.path(), ignored).parent_path() == folder)
            return true;
    return false;
}

bool maps_file_in(const fs::path& folder)
{
    std::ifstream maps("/proc/self/maps");
    // The closing slash keeps "/tmp/a" from matching "/tmp/ab/x".
    const std::string prefix = folder.string() + "/";
    for (std::string line; std::getline(maps, line);)
        if (line.find(prefix) != std::string::npos)
            return true;
    return false;
}

}  // namespace velkor::test
