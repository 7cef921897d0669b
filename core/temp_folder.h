#pragma once
// Scratch space on disk for one operation: a folder in the user's temporary
// folder that disappears with the object.
#include <string>

namespace utils {

class temp_dir {
public:
    // `name` is the stem of the folder's name; with `create_now` the folder is
    // made at once (a failure is only seen as an empty path).
    explicit temp_dir(std::wstring name, bool create_now = false);
    // Removes the folder and everything in it, when this object made one.
    ~temp_dir();

    temp_dir(const temp_dir&) = delete;
    temp_dir& operator=(const temp_dir&) = delete;

    // Makes sure the folder exists: a new folder "<name>_<seconds since
    // 1970>_<process id>_<random>" made exclusively (mode 0700), so a folder
    // someone else made is never reused. True when it exists afterwards.
    bool create();

    // A new empty file in the folder (made first when needed), named from the
    // first three characters of `prefix`, four hexadecimal digits and ".tmp".
    // Empty when the folder or the file cannot be made.
    std::wstring temp_file_name(const std::wstring& prefix);

    const std::wstring& name() const noexcept { return name_; }
    // Empty until the folder exists; no trailing separator.
    const std::wstring& path() const noexcept { return path_; }

private:
    std::wstring name_;
    std::wstring path_;
};

// Removes the scratch folders named `<prefix>…` that temp_dir made in the
// user's temporary folder for a process that no longer runs (one that was
// killed); folders of running processes and of other users stay. Returns
// how many went.
int remove_abandoned_temp_dirs(const std::wstring& prefix);

}  // namespace utils
