#include "platform/geodatabase/safety/run_lock_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <system_error>

#include "platform/win/temp_files.h"

namespace gdb {
namespace {

namespace fs = std::filesystem;

// The user's folder of lock files, made private on first use; empty when a
// folder of that name is not a private folder of this user's.
fs::path own_lock_folder()
{
    const fs::path folder = win::user_temp_directory() / ("velkor-locks-" + std::to_string(::geteuid()));
    ::mkdir(folder.c_str(), 0700);
    struct stat status {};
    if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid() ||
        (status.st_mode & 077) != 0)
        return {};
    return folder;
}

// FNV-1a: the same name in every process for one path.
std::uint64_t path_hash(const std::string& text)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

}  // namespace

fs::path run_lock_file(const fs::path& path)
{
    const fs::path folder = own_lock_folder();
    if (folder.empty())
        return {};
    std::error_code ignored;
    const fs::path whole = fs::weakly_canonical(fs::absolute(path), ignored);
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.lock",
                  static_cast<unsigned long long>(path_hash(whole.empty() ? path.string() : whole.string())));
    return folder / name;
}

}  // namespace gdb
