#pragma once
// A file written under a scratch name beside its target and renamed over
// the target once complete: a failed or cancelled run leaves no half-written
// file and an older target as it was.
#include <filesystem>

namespace velkor {

class scratch_file {
public:
    // A new hidden name in the target's folder; nothing is created yet.
    explicit scratch_file(const std::filesystem::path& target);
    // Removes the scratch file unless it was committed.
    ~scratch_file();
    scratch_file(const scratch_file&) = delete;
    scratch_file& operator=(const scratch_file&) = delete;

    const std::filesystem::path& path() const noexcept { return path_; }
    // Renames the scratch file over the target; false when that fails (the
    // scratch file is then removed with this object).
    bool commit();

private:
    std::filesystem::path target_;
    std::filesystem::path path_;
};

}  // namespace velkor
