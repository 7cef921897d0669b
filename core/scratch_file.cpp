/*
 * Chooses a hidden scratch name beside a target, then either renames that file over the target or
 * removes it on destruction.
 */
#include "core/scratch_file.h"

#include <random>
#include <string>

namespace velkor {

scratch_file::scratch_file(const std::filesystem::path& target) : target_(target)
{
    std::random_device random;
    path_ =
        target.parent_path() / ("." + target.filename().string() + "." + std::to_string(random() % 1000000) + ".part");
}

scratch_file::~scratch_file()
{
    if (!path_.empty()) {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
}

bool scratch_file::commit()
{
    std::error_code error;
    std::filesystem::rename(path_, target_, error);
    if (error)
        return false;
    // The empty path tells the destructor that nothing is left to remove; a failed rename keeps it
    // set.
    path_.clear();
    return true;
}

}  // namespace velkor
