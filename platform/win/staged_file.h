#pragma once
// A file written under a scratch name beside its target and renamed over
// the target once complete: a failed or cancelled run leaves no half-written
// file and an older target as it was.
#include <filesystem>

namespace win {

class staged_file {
public:
    // Makes a new empty file of a hidden name in the target's folder, taken
    // exclusively, so that no other file is ever written through. Throws
    // std::system_error when the folder takes no new file.
    explicit staged_file(const std::filesystem::path& target);
    // Removes the scratch file unless it was committed.
    ~staged_file();
    staged_file(const staged_file&) = delete;
    staged_file& operator=(const staged_file&) = delete;

    const std::filesystem::path& path() const noexcept { return path_; }
    // Syncs the scratch file and renames it over the target, with the mode
    // of the file it replaces, then syncs the folder; false when that fails
    // (the scratch file is then removed with this object).
    bool commit();

private:
    std::filesystem::path target_;
    std::filesystem::path path_;
};

}  // namespace win
