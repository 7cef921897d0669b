#include "platform/geodatabase/safety/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/com/path_text.h"
#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/safety/lock_holders.h"
#include "platform/geodatabase/safety/lock_wait_notice.h"
#include "platform/geometry/geometry_cancel.h"

namespace gdb {
namespace {

namespace fs = std::filesystem;

// A lock held here: the file by identity, whatever the path that named it,
// and the thread that holds it.
using HeldLock = std::tuple<std::uint64_t, std::uint64_t, std::thread::id>;

struct HeldLocks {
    std::mutex mutex;
    std::vector<HeldLock> held;
};

// Never destroyed: a lock may go in another object's destructor at exit.
HeldLocks& held_locks()
{
    static auto* locks = new HeldLocks();
    return *locks;
}

bool held_here(const HeldLock& lock)
{
    HeldLocks& locks = held_locks();
    const std::lock_guard guard(locks.mutex);
    return std::find(locks.held.begin(), locks.held.end(), lock) != locks.held.end();
}

// SIGTERM or Ctrl-C that a run keeps blocked for its watcher, or the run's
// cancel: a wait for another run's lock ends at once.
bool stop_requested()
{
    sigset_t pending;
    if (sigpending(&pending) == 0 && (sigismember(&pending, SIGTERM) == 1 || sigismember(&pending, SIGINT) == 1))
        return true;
    return geometry::cancel_requested();
}

// When this thread's wait that a stop ended began. The run's checks open
// the same data again after it, and those opens, ended by the same stop
// before they wait at all, must tell the time of the wait the user saw.
thread_local std::optional<std::chrono::steady_clock::time_point> stopped_wait_began;

// "The file geodatabase 'x'" as the end of a sentence.
std::wstring lowered_first(std::wstring text)
{
    if (!text.empty() && text[0] >= L'A' && text[0] <= L'Z')
        text[0] = static_cast<wchar_t>(text[0] - L'A' + L'a');
    return text;
}

win::file_descriptor open_to_lock(const fs::path& path)
{
    win::file_descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        raise(E_FAIL, L"Cannot open '" + com::path_text(path) + L"' to lock it.");
    return file;
}

}  // namespace

FileLock::FileLock(win::file_descriptor file) : file_(std::move(file))
{
    struct stat status {};
    if (is_open() && ::fstat(file_.get(), &status) == 0) {
        device_ = static_cast<std::uint64_t>(status.st_dev);
        inode_ = static_cast<std::uint64_t>(status.st_ino);
    }
}

FileLock::FileLock(const fs::path& path, std::chrono::milliseconds timeout, const std::wstring& what, Mode mode)
    : FileLock(open_to_lock(path), path, timeout, what, mode)
{
}

FileLock::FileLock(win::file_descriptor file, const fs::path& path, std::chrono::milliseconds timeout,
                   const std::wstring& what, Mode mode)
    : FileLock(std::move(file))
{
    if (!is_open())
        raise(E_FAIL, L"Cannot open '" + com::path_text(path) + L"' to lock it.");
    wait(path, timeout, what, mode);
}

FileLock::FileLock(FileLock&& other) noexcept
    : file_(std::move(other.file_)), device_(other.device_), inode_(other.inode_), holder_(other.holder_),
      held_(std::exchange(other.held_, false)), error_(other.error_)
{
}

FileLock::~FileLock()
{
    release();
}

FileLock::Take FileLock::try_take(Mode mode)
{
    if (held_)
        return Take::taken;
    const int operation = (mode == Mode::shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
    int status = 0;
    do
        status = ::flock(file_.get(), operation);
    while (status != 0 && errno == EINTR);
    if (status != 0) {
        error_ = errno;
        return error_ == EWOULDBLOCK ? Take::busy : Take::failed;
    }
    error_ = 0;
    held_ = true;
    holder_ = std::this_thread::get_id();
    HeldLocks& locks = held_locks();
    const std::lock_guard guard(locks.mutex);
    locks.held.emplace_back(device_, inode_, holder_);
    return Take::taken;
}

void FileLock::release()
{
    if (!held_)
        return;
    held_ = false;
    {
        HeldLocks& locks = held_locks();
        const std::lock_guard guard(locks.mutex);
        const auto found = std::find(locks.held.begin(), locks.held.end(), HeldLock(device_, inode_, holder_));
        if (found != locks.held.end())
            locks.held.erase(found);
    }
    // The lock goes with the descriptor.
    file_.reset(-1);
}

void FileLock::wait(const fs::path& path, std::chrono::milliseconds timeout, const std::wstring& what, Mode mode)
{
    const auto start = std::chrono::steady_clock::now();
    const auto waited_since = [&](std::chrono::steady_clock::time_point began) {
        return std::to_wstring(
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - began).count());
    };
    const auto waited = [&] { return waited_since(start); };
    if (!stop_requested())
        stopped_wait_began.reset();
    std::optional<std::vector<LockHolder>> holders;
    bool told = false;
    for (Take taken = try_take(mode); taken != Take::taken; taken = try_take(mode)) {
        if (taken == Take::failed)
            raise(E_FAIL, L"Cannot lock '" + com::path_text(path) + L"'.");
        if (!holders) {
            holders = lock_holders(path);
            // A desktop lets go only when its user ends the edit: waiting for it is in vain.
            if (held_by_desktop(*holders))
                raise(STG_E_LOCKVIOLATION,
                      what + L" is held by " + holders_text(*holders) +
                          L", which keeps it while an edit in it is open. Try again when "
                          L"that edit is saved or stopped.");
            // The desktop's user is told at once instead of a window that stops answering.
            if (running_in_desktop() && !what.empty())
                raise(STG_E_LOCKVIOLATION,
                      what + L" is in use by " + (holders->empty() ? L"another run" : holders_text(*holders)) +
                          L". Try again when it has finished.");
        }
        // Held through another open in this thread (another workspace of
        // the same run): it goes only once this wait has ended.
        if (held_here({device_, inode_, std::this_thread::get_id()}))
            raise(STG_E_LOCKVIOLATION, what + L" is already in use by this run, through another of its opens.");
        if (std::chrono::steady_clock::now() - start >= timeout) {
            const std::wstring seconds = waited();
            raise(STG_E_LOCKVIOLATION,
                  what + L" is in use by another run" +
                      (holders->empty() ? L"" : L" (" + holders_text(*holders) + L")") +
                      (seconds == L"0" ? L"" : L"; it was still in use after " + seconds + L" s of waiting") +
                      L". Try again when that run has finished.");
        }
        // A lock that may not wait (a probe) is busy whatever else: only a
        // wait is ended by a stop.
        if (stop_requested()) {
            if (!stopped_wait_began)
                stopped_wait_began = start;
            raise(E_ABORT,
                  L"The run was stopped while it waited " + waited_since(*stopped_wait_began) +
                      L" s for another run to finish with " + lowered_first(what) + L".");
        }
        if (!told) {
            tell_lock_wait(L"Waiting for " + (holders->empty() ? L"another run" : holders_text(*holders)) +
                           L" to finish with " + lowered_first(what) + L" (up to " +
                           std::to_wstring(std::chrono::duration_cast<std::chrono::seconds>(timeout).count()) +
                           L" s).");
            told = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool FileLock::held_by_this_thread(const fs::path& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return false;
    return held_here({static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
                      std::this_thread::get_id()});
}

}  // namespace gdb
