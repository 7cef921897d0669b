/*
 * Lets runs take turns on one shapefile through a lock file found from its folder and base name.
 * Taking the lock and asking whether it is held both go through shapefile_run_lock_file, so they
 * agree on the file.
 */
#include "platform/geodatabase/safety/shapefile_run_lock.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <system_error>
#include <utility>

#include "platform/com/path_text.h"
#include "platform/geodatabase/safety/run_lock_file.h"
#include "platform/win/file_descriptor.h"

namespace gdb {

namespace fs = std::filesystem;

fs::path shapefile_run_lock_file(const fs::path& folder, const std::wstring& base_name)
{
    std::wstring lowered = base_name;
    // Only A to Z are lowered: "Roads" and "ROADS" share one lock.
    for (wchar_t& c : lowered)
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
    std::error_code ignored;
    fs::path place = fs::weakly_canonical(fs::absolute(folder), ignored);
    if (place.empty())
        place = fs::absolute(folder);
    return run_lock_file(place / com::to_path(lowered + L".shp"));
}

std::unique_ptr<FileLock> lock_shapefile(const fs::path& folder, const std::wstring& base_name,
                                         std::chrono::milliseconds timeout)
{
    const fs::path file = shapefile_run_lock_file(folder, base_name);
    // Null also when this thread already holds the lock, not just when no lock file can be had.
    if (file.empty() || FileLock::held_by_this_thread(file))
        return nullptr;
    win::file_descriptor lock_file(::open(file.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (lock_file.get() < 0)
        return nullptr;
    return std::make_unique<FileLock>(std::move(lock_file), file, timeout,
                                      L"The shapefile '" + com::path_text(folder / com::to_path(base_name)) + L"'");
}

// Tells of other holders only: this thread's own lock gives false. Nothing is created, and a
// missing lock file means not held.
bool shapefile_run_lock_held(const fs::path& folder, const std::wstring& base_name)
{
    const fs::path file = shapefile_run_lock_file(folder, base_name);
    struct stat status {};
    if (file.empty() || ::lstat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
        FileLock::held_by_this_thread(file))
        return false;
    FileLock probe(win::file_descriptor(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)));
    return probe.is_open() && probe.try_take(FileLock::Mode::exclusive) == FileLock::Take::busy;
}

}  // namespace gdb
