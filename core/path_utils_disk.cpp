#include <sys/stat.h>

#include "core/path_utils.h"
#include "core/path_utils_native.h"
#include "platform/win/file_operations.h"

namespace utils {

bool delete_directory(const std::wstring& folder)
{
    const auto path = detail::native_path(folder);
    if (!path || path->empty())
        return false;
    // Only a real folder is emptied: a link to one is never followed.
    struct stat info {};
    if (::lstat(path->c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    return win::remove_tree(*path);
}

bool file_exists(const std::wstring& path)
{
    const auto native = detail::native_path(path);
    struct stat info {};
    return native && !native->empty() && ::stat(native->c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

}  // namespace utils
