#include "platform/geodatabase/open_file_limit.h"

#include <dirent.h>
#include <sys/resource.h>

#include <cerrno>

namespace gdb {
namespace {

// A shapefile takes three descriptors and a look at its .prj and .cpg; a
// geodatabase's table two.
constexpr rlim_t room_for_a_dataset = 8;

}  // namespace

std::optional<std::wstring> open_file_limit_reached()
{
    struct rlimit limit {};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::nullopt;
    const std::wstring allowed = std::to_wstring(limit.rlim_cur);
    DIR* descriptors = opendir("/proc/self/fd");
    if (!descriptors) {
        if (errno == EMFILE)
            return L"this program has too many open files (all " + allowed + L" allowed)";
        if (errno == ENFILE)
            return std::wstring(L"the system has too many open files");
        return std::nullopt;
    }
    // The listing's own descriptor is not counted.
    rlim_t open = 0;
    while (const dirent* entry = readdir(descriptors))
        open += entry->d_name[0] != '.' ? 1 : 0;
    closedir(descriptors);
    open = open > 0 ? open - 1 : 0;
    if (open + room_for_a_dataset <= limit.rlim_cur)
        return std::nullopt;
    return L"this program has too many open files (" + std::to_wstring(open) + L" open, " + allowed +
        L" allowed)";
}

}  // namespace gdb
