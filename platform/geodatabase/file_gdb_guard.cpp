/*
 * Keeps runs apart with flock on a path, and puts a geodatabase back to its state before an edit
 * that left its backup folder behind. The lock is polled without blocking, so a timeout or a stop
 * request can end the wait. Recovery deletes the files a backed-up table gained, copies the saved
 * files over the current ones, and removes the backup last. It takes no lock of its own, so
 * keeping other runs out while it works is up to its caller.
 */
#include "platform/geodatabase/file_gdb_guard.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <csignal>
#include <cerrno>
#include <set>
#include <thread>
#include <vector>

#include "platform/com/path_text.h"
#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/utf8.h"
#include "platform/geometry/geometry_cancel.h"

namespace gdb {
namespace {

namespace fs = std::filesystem;

// The driver's table files: "a" and eight hexadecimal digits.
bool is_table_file(const fs::path& file)
{
    // Only the last extension is dropped, so "a0000001f.gdbtable" and "a0000001f.gdbtablx" both
    // give the stem "a0000001f".
    const std::string stem = file.stem().string();
    if (stem.size() != 9 || stem[0] != 'a')
        return false;
    // The cast to unsigned char is needed because isxdigit is undefined for negative char values.
    for (std::size_t i = 1; i < stem.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(stem[i])))
            return false;
    return true;
}

// SIGTERM or Ctrl-C that a run keeps blocked for its watcher, or the run's
// cancel: a wait for another run's lock ends at once.
bool stop_requested()
{
    sigset_t pending;
    // sigpending only looks at the signals and does not consume them, so whoever waits for them
    // still receives them.
    if (sigpending(&pending) == 0 && (sigismember(&pending, SIGTERM) == 1 || sigismember(&pending, SIGINT) == 1))
        return true;
    return geometry::cancel_requested();
}

// "The file geodatabase 'x'" as the end of a sentence.
std::wstring lowered_first(std::wstring text)
{
    // Only A to Z are changed; text that starts with a quote or another letter stays as it is.
    if (!text.empty() && text[0] >= L'A' && text[0] <= L'Z')
        text[0] = static_cast<wchar_t>(text[0] - L'A' + L'a');
    return text;
}

}  // namespace

// A constructor that raises never runs its destructor, so each failure after the open closes the
// descriptor itself.
FileLock::FileLock(const fs::path& path, std::chrono::milliseconds timeout, const std::wstring& what, Mode mode)
{
    // Reading rights are enough for flock and also work for a folder. O_CLOEXEC keeps a program
    // started by this process from inheriting the descriptor and holding the lock on.
    descriptor_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor_ < 0)
        raise(E_FAIL, L"Cannot open '" + com::path_text(path) + L"' to lock it.");
    const auto start = std::chrono::steady_clock::now();
    const auto waited = [&] {
        return std::to_wstring(
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count());
    };
    // Without LOCK_NB the call would sleep in the kernel, and neither the timeout nor a stop
    // request could be looked at.
    const int operation = (mode == Mode::shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
    while (flock(descriptor_, operation) != 0) {
        // A lock held elsewhere or an interrupting signal leads to another try; other errors would
        // not go away by waiting.
        if (errno != EWOULDBLOCK && errno != EINTR) {
            close(descriptor_);
            raise(E_FAIL, L"Cannot lock '" + com::path_text(path) + L"'.");
        }
        if (stop_requested()) {
            close(descriptor_);
            raise(E_ABORT, L"The run was stopped while it waited " + waited() + L" s for another run to finish with " +
                               lowered_first(what) + L".");
        }
        // Tested after a failed try, so even a zero timeout gets one attempt.
        if (std::chrono::steady_clock::now() - start >= timeout) {
            close(descriptor_);
            // Whole seconds, rounded down: after 900 ms this is "0" and the message leaves the
            // waiting time out.
            const std::wstring seconds = waited();
            raise(STG_E_LOCKVIOLATION,
                  what + L" is in use by another run" +
                      (seconds == L"0" ? L"" : L"; it was still in use after " + seconds + L" s of waiting") +
                      L". Try again when that run has finished.");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

FileLock::~FileLock()
{
    // Closing the descriptor is what gives the lock up; there is no separate unlock.
    if (descriptor_ >= 0)
        close(descriptor_);
}

std::wstring recover_interrupted_transaction(const fs::path& gdb)
{
    const fs::path backup = gdb / transaction_backup_folder;
    std::error_code error;
    if (!fs::is_directory(backup, error))
        return {};
    // The driver copies the system tables and each table before its first
    // change; files a table gained since (a new spatial index) have no copy.
    std::set<fs::path> saved;
    // Full names tell which files have a copy, stems tell which tables do. If the backup holds
    // a00000009.gdbtable and a00000009.gdbtablx, then a00000009.spx belongs to a saved table but
    // has no copy itself.
    std::set<std::string> saved_tables;
    for (const auto& entry : fs::directory_iterator(backup, error))
        if (entry.is_regular_file()) {
            saved.insert(entry.path().filename());
            saved_tables.insert(entry.path().stem().string());
        }
    const std::wstring where = L"The file geodatabase '" + com::path_text(gdb) + L"' ";
    if (saved.empty()) {
        fs::remove_all(backup, error);
        if (error)
            raise(E_FAIL,
                  where + L"holds the empty backup folder '" + com::path_text(backup) +
                      L"' of an earlier edit, which could not be removed: " + from_utf8(error.message()));
        return {};
    }
    const std::wstring failed = where + L"holds the backup of an edit that was interrupted, and ";
    // Removes files of a saved table that have no copy, since they would not match the restored
    // rows. Tables with no file in the backup are left alone. The removal stands last in the
    // condition, so it runs only once the other tests hold.
    for (const auto& entry : fs::directory_iterator(gdb, error)) {
        const fs::path file = entry.path();
        if (entry.is_regular_file() && is_table_file(file) && saved_tables.count(file.stem().string()) &&
            !saved.count(file.filename()) && !fs::remove(file, error))
            raise(E_FAIL,
                  failed + L"'" + com::path_text(file) + L"' could not be removed: " + from_utf8(error.message()));
    }
    // The copies stay in the backup while they are put back, so a recovery that fails here can be
    // run again from the start.
    for (const auto& name : saved) {
        fs::copy_file(backup / name, gdb / name, fs::copy_options::overwrite_existing, error);
        if (error)
            raise(E_FAIL,
                  failed + L"'" + com::path_text(name) + L"' could not be restored from '" + com::path_text(backup) +
                      L"': " + from_utf8(error.message()));
    }
    // Comes after the last copy: removed earlier, the backup would be lost with tables only partly
    // restored.
    fs::remove_all(backup, error);
    if (error)
        raise(E_FAIL, failed + L"the backup could not be removed: " + from_utf8(error.message()));
    return where +
        L"held the backup of an edit that was interrupted; the tables that edit changed were restored "
        L"to their state from before it.";
}

bool remove_empty_transaction_backup(const fs::path& gdb)
{
    const fs::path backup = gdb / transaction_backup_folder;
    std::error_code error;
    // Each step runs only if the one before succeeded, and an error in one counts as false.
    // fs::remove takes away a single empty folder, unlike remove_all, so a file that appears in
    // between is not deleted.
    return fs::is_directory(backup, error) && fs::is_empty(backup, error) && fs::remove(backup, error);
}

}  // namespace gdb
