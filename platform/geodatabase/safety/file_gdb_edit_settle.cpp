/*
 * Runs the repair of an interrupted edit on one geodatabase under its lock, and turns a failed
 * lock or repair into a result and a note, so that the caller need not catch anything for it.
 */
#include "platform/geodatabase/safety/file_gdb_edit_settle.h"

#include <chrono>
#include <memory>
#include <system_error>

#include "platform/com/com_error.h"
#include "platform/geodatabase/safety/file_gdb_guard.h"
#include "platform/geodatabase/safety/file_lock.h"

namespace gdb {

bool settle_interrupted_file_gdb_edit(const std::filesystem::path& gdb, std::vector<std::wstring>& notes)
{
    std::error_code error;
    // A path that is gone or is no folder has nothing to settle.
    if (!std::filesystem::is_directory(gdb, error))
        return true;
    std::unique_ptr<FileLock> sole;
    try {
        // Taken without waiting and before the repair looks at anything; held until the function
        // returns. Without it the repair could remove the backup of an edit another run has open.
        sole = std::make_unique<FileLock>(gdb, std::chrono::milliseconds(0), std::wstring());
    } catch (const _com_error&) {
        return false;
    }
    try {
        if (const std::wstring done = recover_interrupted_transaction(gdb); !done.empty())
            notes.push_back(done);
    } catch (const _com_error& failure) {
        notes.push_back(failure.Description());
        return false;
    }
    return true;
}

}  // namespace gdb
