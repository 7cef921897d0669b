/*
 * Gives one operation its own folder under the user's temporary folder, and clears away folders
 * whose process has ended. path_ ties temp_dir together: create() sets it only on success,
 * temp_file_name() calls create() first, and the destructor deletes only when it is set. The
 * folder name carries the process id, which remove_abandoned_temp_dirs() reads back, so create()
 * and owner_process() must agree on the layout of the name.
 */
#include "core/temp_folder.h"

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <ctime>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "core/path_utils.h"
#include "core/path_utils_native.h"
#include "platform/win/file_operations.h"
#include "platform/win/temp_files.h"

namespace utils {

temp_dir::temp_dir(std::wstring name, bool create_now) : name_(std::move(name))
{
    if (create_now)
        create();
}

temp_dir::~temp_dir()
{
    if (!path_.empty())
        delete_directory(path_);
}

bool temp_dir::create()
{
    if (name_.empty())
        return false;
    // Repeated calls keep the first folder, which lets temp_file_name() call this every time.
    if (!path_.empty())
        return true;
    const auto seconds = static_cast<std::int32_t>(std::time(nullptr));
    const std::wstring stem = name_ + L"_" + std::to_wstring(seconds) + L"_" + std::to_wstring(::getpid()) + L"_";
    try {
        const auto folder = win::create_unique_folder(win::user_temp_directory(), stem);
        auto wide = detail::wide_path(folder);
        if (!wide) {
            // A temporary folder whose name has no text form cannot be handed out.
            win::remove_tree(folder);
            return false;
        }
        path_ = std::move(*wide);
        return true;
    } catch (const std::exception&) {
        // A name holding a separator, or a temporary folder that is full or not writable.
        return false;
    }
}

std::wstring temp_dir::temp_file_name(const std::wstring& prefix)
{
    if (!create())
        return {};
    try {
        const auto folder = detail::native_path(path_);
        if (!folder)
            return {};
        return detail::wide_path(win::create_unique_file(*folder, prefix)).value_or(std::wstring{});
    } catch (const std::exception&) {
        return {};
    }
}

namespace {

// The process id of a folder named "<stem>_<seconds>_<pid>_<random>".
std::optional<pid_t> owner_process(const std::string& name)
{
    // Read from the end, because the stem may hold underscores itself: in
    // "my_tool_1700000000_4321_ab12" the last "_" ends the process id and the one before it starts
    // "4321".
    std::size_t end = name.rfind('_');
    if (end == std::string::npos || end == 0)
        return std::nullopt;
    const std::size_t begin = name.rfind('_', end - 1);
    if (begin == std::string::npos || begin + 1 == end)
        return std::nullopt;
    const std::string digits = name.substr(begin + 1, end - begin - 1);
    // At most nine digits keeps the value below one billion, so neither std::stol nor the cast to
    // pid_t can overflow.
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const std::size_t seconds_end = begin;
    const std::size_t seconds_begin = name.rfind('_', seconds_end - 1);
    if (seconds_begin == std::string::npos ||
        name.substr(seconds_begin + 1, seconds_end - seconds_begin - 1).find_first_not_of("0123456789") !=
            std::string::npos)
        return std::nullopt;
    return static_cast<pid_t>(std::stol(digits));
}

bool process_gone(pid_t pid)
{
    // Signal 0 delivers nothing and only tests whether the process exists. ESRCH alone counts as
    // gone, since EPERM means a process that runs but may not be signalled. Zero and negative ids
    // would address process groups, hence the first test.
    return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH;
}

}  // namespace

int remove_abandoned_temp_dirs(const std::wstring& prefix)
{
    namespace fs = std::filesystem;
    // An empty prefix would match every entry of the temporary folder, so nothing is removed for
    // it.
    const auto wanted = detail::native_path(prefix);
    if (!wanted || wanted->empty())
        return 0;
    int removed = 0;
    std::error_code error;
    fs::directory_iterator entries(win::user_temp_directory(), error);
    // The increment reports through `error` instead of throwing; a failure ends the scan, and the
    // count so far is returned.
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        const fs::directory_entry& entry = *entries;
        const std::string name = entry.path().filename().string();
        if (name.rfind(wanted->string(), 0) != 0)
            continue;
        struct stat info {};
        // Never follow a link, and never touch another user's folder.
        if (::lstat(entry.path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
            continue;
        const std::optional<pid_t> owner = owner_process(name);
        // A folder whose name yields no process id stays, and one that could not be removed is not
        // counted.
        if (owner && process_gone(*owner) && win::remove_tree(entry.path()))
            ++removed;
    }
    return removed;
}

}  // namespace utils
