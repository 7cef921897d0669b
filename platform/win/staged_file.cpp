#include "platform/win/staged_file.h"

#include <sys/stat.h>

#include "platform/win/file_mode.h"
#include "platform/win/temp_files.h"

namespace win {

staged_file::staged_file(const std::filesystem::path& target)
    : target_(target),
      path_(create_unique_file(target.has_parent_path() ? target.parent_path() : std::filesystem::path("."), L".vk"))
{
}

staged_file::~staged_file()
{
    if (!path_.empty()) {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
}

bool staged_file::commit()
{
    // Made 0600; the file takes the mode of the one it replaces.
    if (::chmod(path_.c_str(), saved_file_mode(target_)) != 0)
        return false;
    std::error_code error;
    std::filesystem::rename(path_, target_, error);
    if (error)
        return false;
    path_.clear();
    return true;
}

}  // namespace win
