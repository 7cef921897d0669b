/*
 * Reads the mode through links; the mask keeps the setuid, setgid and sticky bits as well.
 */
#include "platform/win/file_mode.h"

#include <sys/stat.h>

namespace win {

mode_t saved_file_mode(const std::filesystem::path& path)
{
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        return existing.st_mode & 07777;
    return 0644;
}

}  // namespace win
