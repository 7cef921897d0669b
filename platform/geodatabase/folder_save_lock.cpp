/*
 * Takes an exclusive flock on the folder itself, so that programs saving through this lock take
 * turns, and raises when the wait outlasts the caller's patience.
 */
#include "platform/geodatabase/folder_save_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <thread>

#include "platform/com/path_text.h"
#include "platform/geodatabase/errors.h"

namespace gdb {

FolderSaveLock::FolderSaveLock(const std::filesystem::path& folder, std::chrono::milliseconds patience)
    : folder_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
    const std::wstring cannot = L"Cannot save the edits in '" + com::path_text(folder) + L"': ";
    if (folder_.get() < 0)
        raise(E_FAIL, cannot + system_error_text(errno) + L".");
    // A steady clock keeps the wait right when the system time is changed. The lock is tried
    // before the time is checked, so a patience of zero still gets one try.
    const auto give_up = std::chrono::steady_clock::now() + patience;
    while (::flock(folder_.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            raise(E_FAIL, cannot + system_error_text(errno) + L".");
        if (std::chrono::steady_clock::now() >= give_up)
            raise(E_FAIL, cannot + L"another program has been saving into the folder for too long; the edits are "
                                   L"still in the edit session.");
        // flock has no time limit of its own, hence the polling: a patience of 100 ms gives about
        // six tries.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace gdb
