#include "platform/geodatabase/edit_scratch.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string_view>
#include <system_error>

#include "platform/win/temp_files.h"

namespace gdb {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view stem = "velkor-edit-";
// Inside the folder; locked by the session while it lives.
constexpr const char* held_name = ".session";
constexpr const char* making_name = ".session-making";
// A folder without its lock file yet is being made, unless it is older.
constexpr auto making = std::chrono::seconds(60);

// The folder is a session's, and no session holds it.
bool dead_session_folder(const fs::path& folder)
{
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    win::file_descriptor held(::open((folder / held_name).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (held.get() >= 0)
        return ::flock(held.get(), LOCK_SH | LOCK_NB) == 0;
    if (errno != ENOENT)
        return false;
    const auto age = std::chrono::system_clock::now() - std::chrono::system_clock::from_time_t(info.st_mtime);
    return age > making;
}

}  // namespace

EditScratch::EditScratch()
    : folder_(win::create_unique_folder(win::user_temp_directory(), L"velkor-edit-")),
      held_(::open((folder_ / making_name).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600))
{
    // Locked before it takes the name a start looks for.
    if (held_.get() < 0 || ::flock(held_.get(), LOCK_EX | LOCK_NB) != 0 ||
        ::rename((folder_ / making_name).c_str(), (folder_ / held_name).c_str()) != 0) {
        const int error = errno;
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
        throw std::system_error(error, std::generic_category(), "cannot lock '" + folder_.string() + "'");
    }
}

EditScratch::~EditScratch()
{
    std::error_code error;
    // Removal failing leaves only scratch files behind; the next start takes them.
    fs::remove_all(folder_, error);
}

void remove_dead_edit_scratch()
{
    std::error_code error;
    fs::directory_iterator entries(win::user_temp_directory(), error);
    for (fs::directory_iterator end; !error && entries != end; entries.increment(error)) {
        const fs::path folder = entries->path();
        if (!folder.filename().native().starts_with(stem) || !dead_session_folder(folder))
            continue;
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
}

}  // namespace gdb
