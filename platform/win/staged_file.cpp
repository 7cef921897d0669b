#include "platform/win/staged_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/win/file_descriptor.h"
#include "platform/win/file_mode.h"
#include "platform/win/file_operations.h"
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
    // The data lasts before the name points at it: a crash never leaves an
    // empty file in place of the old one.
    const file_descriptor fd(::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (fd.get() < 0 || ::fsync(fd.get()) != 0)
        return false;
    std::error_code error;
    std::filesystem::rename(path_, target_, error);
    if (error)
        return false;
    path_.clear();
    sync_folder(target_.has_parent_path() ? target_.parent_path() : std::filesystem::path("."));
    return true;
}

}  // namespace win
