#include "platform/geodatabase/shapefile/edit_scratch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/com/path_text.h"
#include "platform/win/temp_files.h"

namespace gdb {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view stem = "velkor-edit-";
// Inside the folder; locked by the session while it lives.
constexpr const char* held_name = ".session";
constexpr const char* making_name = ".session-making";
// The session's lock file once its clean-up began: the folder is dead.
constexpr const char* ended_name = ".session-ended";
// The shapefiles the session changes, one absolute base path a line.
constexpr const char* originals_name = ".originals";
// A folder without its lock file yet is being made, unless it is older.
constexpr auto making = std::chrono::seconds(60);

// The folder is a session's, by a mark of its own that only a session
// makes, and no session holds it. A folder of the name without one is
// never taken for a session's: its files may be anyone's.
bool dead_session_folder(const fs::path& folder)
{
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    win::file_descriptor held(::open((folder / held_name).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (held.get() >= 0)
        return FileLock(std::move(held)).try_take(FileLock::Mode::shared) == FileLock::Take::taken;
    if (errno != ENOENT)
        return false;
    std::error_code error;
    // A session whose clean-up was cut short holds its ended mark, which
    // goes last.
    if (fs::is_regular_file(fs::symlink_status(folder / ended_name, error)))
        return true;
    // A session being made holds only its making file, or nothing yet,
    // until it is older; an empty folder holds nothing of anyone's.
    if (!fs::is_regular_file(fs::symlink_status(folder / making_name, error)) &&
        !(fs::is_empty(folder, error) && !error))
        return false;
    const auto age = std::chrono::system_clock::now() - std::chrono::system_clock::from_time_t(info.st_mtime);
    return age > making;
}

// Removes a session's folder, its mark last: a kill before the end leaves
// a folder the next start still knows as a dead session's. The mark is
// the ended one by then.
void remove_session_folder(const fs::path& folder)
{
    for (const char* mark : {held_name, making_name})
        ::rename((folder / mark).c_str(), (folder / ended_name).c_str());
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    std::vector<fs::path> content;
    for (fs::directory_iterator end; !error && entries != end; entries.increment(error))
        if (entries->path().filename() != ended_name)
            content.push_back(entries->path());
    for (const fs::path& entry : content) {
        std::error_code ignored;
        fs::remove_all(entry, ignored);
    }
    ::unlink((folder / ended_name).c_str());
    ::rmdir(folder.c_str());
}

// Whether the session of `folder` is alive: it holds its lock file.
bool live_session_folder(const fs::path& folder)
{
    FileLock held(
        win::file_descriptor(::open((folder / held_name).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK)));
    return held.is_open() && held.try_take(FileLock::Mode::shared) == FileLock::Take::busy;
}

std::string lowered(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// How a shapefile is named in the notes: its absolute base path.
std::string original_line(const fs::path& folder, const std::wstring& base_name)
{
    return (fs::absolute(folder).lexically_normal() / com::to_path(base_name)).string();
}

}  // namespace

EditScratch::EditScratch()
    : folder_(win::create_unique_folder(win::user_temp_directory(), L"velkor-edit-")),
      held_(win::file_descriptor(
          ::open((folder_ / making_name).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600)))
{
    // Locked before it takes the name a start looks for.
    const int opened = held_.is_open() ? 0 : errno;
    if (opened != 0 || held_.try_take(FileLock::Mode::exclusive) != FileLock::Take::taken ||
        ::rename((folder_ / making_name).c_str(), (folder_ / held_name).c_str()) != 0) {
        const int error = opened != 0 ? opened : held_.held() ? errno : held_.error();
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
        throw std::system_error(error, std::generic_category(), "cannot lock '" + folder_.string() + "'");
    }
}

EditScratch::~EditScratch()
{
    // Removal failing leaves only scratch files behind, with the mark: the
    // next start takes them.
    remove_session_folder(folder_);
}

void EditScratch::note_original(const fs::path& folder, const std::wstring& base_name)
{
    const std::string line = original_line(folder, base_name) + "\n";
    const win::file_descriptor notes(
        ::open((folder_ / originals_name).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (notes.get() < 0 || ::write(notes.get(), line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        throw std::system_error(errno, std::generic_category(), "cannot note '" + line + "' for other programs");
}

void remove_dead_edit_scratch()
{
    std::error_code error;
    fs::directory_iterator entries(win::user_temp_directory(), error);
    for (fs::directory_iterator end; !error && entries != end; entries.increment(error)) {
        const fs::path folder = entries->path();
        if (folder.filename().native().starts_with(stem) && dead_session_folder(folder))
            remove_session_folder(folder);
    }
}

bool edited_in_live_session(const fs::path& folder, const std::wstring& base_name)
{
    const std::string wanted = lowered(original_line(folder, base_name));
    std::error_code error;
    fs::directory_iterator entries(win::user_temp_directory(), error);
    for (fs::directory_iterator end; !error && entries != end; entries.increment(error)) {
        const fs::path scratch = entries->path();
        if (!scratch.filename().native().starts_with(stem) || !live_session_folder(scratch))
            continue;
        std::ifstream notes(scratch / originals_name);
        for (std::string line; std::getline(notes, line);)
            if (lowered(line) == wanted)
                return true;
    }
    return false;
}

}  // namespace gdb
