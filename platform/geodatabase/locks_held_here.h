#pragma once
// The file locks this process's threads hold. flock() keeps out another
// open of the same file in this process as it keeps out another process,
// and a thread that waits for a lock it holds itself through another open
// waits in vain: its own lock goes only when it stops waiting.
#include <cstdint>
#include <filesystem>
#include <thread>

namespace gdb {

// A file by identity, whatever the path that named it.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

void note_lock_held(const FileIdentity& file, std::thread::id holder);
void note_lock_released(const FileIdentity& file, std::thread::id holder);
// Whether `thread` holds a lock on `file` now.
bool lock_held_by(const FileIdentity& file, std::thread::id thread);
// Whether this thread holds a lock on the file or folder at `path` now.
bool lock_held_by_this_thread(const std::filesystem::path& path);

}  // namespace gdb
