/*
 * Takes the locks under which a file geodatabase is read or written, and remembers in one
 * process-wide table which workspaces stayed locked through a wait. Each wait asks that table how
 * long it may last, and a wait that ends in a lock violation by another holder is entered there,
 * so later opens fail at once instead of waiting again. Recovery of an interrupted edit runs only
 * after a lock is obtained.
 */
#include "platform/geodatabase/safety/workspace_lock_waits.h"

#include <iostream>
#include <map>
#include <mutex>
#include <string>

#include "platform/com/com_error.h"
#include "platform/com/path_text.h"
#include "platform/com/text_encoding.h"
#include "platform/geodatabase/safety/file_gdb_guard.h"
#include "platform/geodatabase/safety/file_lock.h"
#include "platform/geodatabase/workspace_identity.h"

namespace gdb {
namespace {

namespace fs = std::filesystem;

// Workspaces whose lock another program held for a whole wait, and when.
struct OutlastedLocks {
    std::mutex mutex;
    std::map<fs::path, std::chrono::steady_clock::time_point> given_up;
};

OutlastedLocks& outlasted_locks()
{
    // Never deleted, so an open made while static objects are destroyed at exit still finds it.
    static auto* locks = new OutlastedLocks();
    return *locks;
}

// A lock that gives up lately is remembered, so that the next open does not wait again.
std::unique_ptr<FileLock> wait_for_lock(const fs::path& path, std::chrono::milliseconds full, FileLock::Mode mode)
{
    try {
        return std::make_unique<FileLock>(path, workspace_lock_wait(path, full),
                                          L"The file geodatabase '" + com::path_text(path) + L"'", mode);
    } catch (const _com_error& error) {
        // The run's own lock says nothing of how long another run holds it.
        if (error.Error() == STG_E_LOCKVIOLATION && !FileLock::held_by_this_thread(path))
            note_workspace_lock_outlasted(path);
        throw;
    }
}

void recover_noting(const fs::path& gdb)
{
    if (const std::wstring recovered = recover_interrupted_transaction(gdb); !recovered.empty())
        std::cerr << com::utf8_from_wide(recovered) << std::endl;
}

}  // namespace

std::chrono::milliseconds workspace_lock_wait(const fs::path& path, std::chrono::milliseconds full)
{
    OutlastedLocks& locks = outlasted_locks();
    const std::lock_guard lock(locks.mutex);
    const auto now = std::chrono::steady_clock::now();
    // Drops entries of every workspace by this caller's `full`: with 30 s, one noted 10 s ago
    // gives a wait of 0, one noted 31 s ago is erased and the full wait returns.
    std::erase_if(locks.given_up, [&](const auto& entry) { return now - entry.second > full; });
    return locks.given_up.contains(workspace_identity(path)) ? std::chrono::milliseconds(0) : full;
}

void note_workspace_lock_outlasted(const fs::path& path)
{
    OutlastedLocks& locks = outlasted_locks();
    const std::lock_guard lock(locks.mutex);
    // A failed wait of 0 comes here too and renews the time.
    locks.given_up[workspace_identity(path)] = std::chrono::steady_clock::now();
}

std::unique_ptr<FileLock> lock_file_gdb_for_reading(const fs::path& path)
{
    try {
        auto sole = std::make_unique<FileLock>(path, std::chrono::milliseconds(0), std::wstring());
        recover_noting(path);
        return sole;
    } catch (const _com_error& error) {
        // Another holder rules out recovery, so only a shared lock is waited for.
        if (error.Error() != STG_E_LOCKVIOLATION)
            throw;
    }
    return wait_for_lock(path, file_gdb_lock_timeout, FileLock::Mode::shared);
}

std::unique_ptr<FileLock> lock_file_gdb_for_writing(const fs::path& path, std::unique_ptr<FileLock> held)
{
    auto lock = held ? std::move(held) : wait_for_lock(path, file_gdb_lock_timeout, FileLock::Mode::exclusive);
    // If this throws, the lock is released, even one passed in as `held`.
    recover_noting(path);
    return lock;
}

}  // namespace gdb
