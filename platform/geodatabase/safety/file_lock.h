#pragma once
// The one lock our runs take turns with: flock() on a file or folder, held
// by a FileLock and released with it, or when the process ends however it
// ends. It does not meet the locks SQLite takes on a file. Shared locks
// (readers) keep out only an exclusive one (a writer).
//
// flock() keeps out another open of the same file in this process as it
// keeps out another process, and a thread that waits for a lock it holds
// itself through another open waits in vain: the locks held here are known
// by file and thread.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/win/file_descriptor.h"

namespace gdb {

class FileLock {
public:
    enum class Mode { exclusive, shared };
    enum class Take { taken, busy, failed };

    // The lock of a file or folder the caller opened its own way (a folder
    // only, a file of the user's own without links); not taken yet.
    explicit FileLock(win::file_descriptor file);
    // A run's turn on the file or folder at `path`: waits up to `timeout`
    // for another holder; raises STG_E_LOCKVIOLATION with "`what` is in use
    // by another run ..." and the time it waited when it is not free by
    // then, at once with "`what` is already in use by this run ..." when
    // this thread holds it through another lock, and E_ABORT as soon as the
    // run is stopped (SIGTERM or Ctrl-C waiting for the run, or its cancel).
    // A wait that goes on past the first try is told to the thread's
    // LockWaitNotices once.
    FileLock(const std::filesystem::path& path, std::chrono::milliseconds timeout, const std::wstring& what,
             Mode mode = Mode::exclusive);
    // The same on `file`, opened by the caller at `path`.
    FileLock(win::file_descriptor file, const std::filesystem::path& path, std::chrono::milliseconds timeout,
             const std::wstring& what, Mode mode = Mode::exclusive);
    ~FileLock();
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&&) = delete;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Whether there is a file to lock.
    bool is_open() const { return file_.get() >= 0; }
    // Takes the lock now if no other holder has it (another open in this
    // process included), without waiting; failed leaves the system's
    // reason in error().
    Take try_take(Mode mode);
    bool held() const { return held_; }
    int error() const { return error_; }

    // Whether this thread holds the lock on the file or folder at `path`
    // now, through any FileLock.
    static bool held_by_this_thread(const std::filesystem::path& path);

private:
    void wait(const std::filesystem::path& path, std::chrono::milliseconds timeout, const std::wstring& what,
              Mode mode);
    void release();

    win::file_descriptor file_;
    std::uint64_t device_ = 0;
    std::uint64_t inode_ = 0;
    std::thread::id holder_;
    bool held_ = false;
    int error_ = 0;
};

}  // namespace gdb
