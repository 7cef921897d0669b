/*
 * Opens the folder and polls an exclusive lock on it without blocking, until it is taken or
 * patience runs out; the lock lasts as long as the caller keeps the returned FileLock.
 */
#include "platform/geodatabase/safety/folder_save_lock.h"

#include <fcntl.h>

#include <cerrno>
#include <thread>

#include "platform/com/path_text.h"
#include "platform/geodatabase/errors.h"

namespace gdb {

FileLock lock_folder_for_saving(const std::filesystem::path& folder, std::chrono::milliseconds patience)
{
    const std::wstring cannot = L"Cannot save the edits in '" + com::path_text(folder) + L"': ";
    FileLock lock(win::file_descriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)));
    if (!lock.is_open())
        raise(E_FAIL, cannot + system_error_text(errno) + L".");
    const auto give_up = std::chrono::steady_clock::now() + patience;
    // The deadline is checked only after a busy try, so a patience of zero still makes one
    // attempt. A failed try raises at once, since waiting helps only against another holder.
    for (FileLock::Take taken = lock.try_take(FileLock::Mode::exclusive); taken != FileLock::Take::taken;
         taken = lock.try_take(FileLock::Mode::exclusive)) {
        if (taken == FileLock::Take::failed)
            raise(E_FAIL, cannot + system_error_text(lock.error()) + L".");
        if (std::chrono::steady_clock::now() >= give_up)
            raise(E_FAIL,
                  cannot +
                      L"another program has been saving into the folder for too long; the edits are "
                      L"still in the edit session.");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return lock;
}

}  // namespace gdb
