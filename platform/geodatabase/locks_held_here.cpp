/*
 * Keeps a process-wide list of which thread holds which file, guarded by one mutex. It takes no
 * file locks itself: the answers are as good as the pairs that callers note and release.
 */
#include "platform/geodatabase/locks_held_here.h"

#include <sys/stat.h>

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace gdb {
namespace {

struct HeldLocks {
    std::mutex mutex;
    // A pair may occur more than once; each release erases one, so the file counts as held until
    // releases match notes.
    std::vector<std::pair<FileIdentity, std::thread::id>> held;
};

// Never destroyed: a lock may go in another object's destructor at exit.
HeldLocks& held_locks()
{
    static auto* locks = new HeldLocks();
    return *locks;
}

}  // namespace

void note_lock_held(const FileIdentity& file, std::thread::id holder)
{
    HeldLocks& locks = held_locks();
    const std::lock_guard guard(locks.mutex);
    locks.held.emplace_back(file, holder);
}

void note_lock_released(const FileIdentity& file, std::thread::id holder)
{
    HeldLocks& locks = held_locks();
    const std::lock_guard guard(locks.mutex);
    const auto found = std::find(locks.held.begin(), locks.held.end(), std::pair(file, holder));
    if (found != locks.held.end())
        locks.held.erase(found);
}

bool lock_held_by(const FileIdentity& file, std::thread::id thread)
{
    HeldLocks& locks = held_locks();
    const std::lock_guard guard(locks.mutex);
    return std::find(locks.held.begin(), locks.held.end(), std::pair(file, thread)) != locks.held.end();
}

// The path is resolved to device and inode, so a symbolic or hard link to a locked file matches
// too. A path that stat cannot read counts as not held.
bool lock_held_by_this_thread(const std::filesystem::path& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return false;
    return lock_held_by({static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)},
                        std::this_thread::get_id());
}

}  // namespace gdb
