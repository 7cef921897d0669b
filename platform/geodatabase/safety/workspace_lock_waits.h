#pragma once
// How the opens and writes of a workspace wait for another run's lock: a
// file geodatabase's reader and writer through FileLock, and how long any
// open waits once a wait for the same workspace gave up lately.
#include <chrono>
#include <filesystem>
#include <memory>

namespace gdb {

class FileLock;

// How long an open waits for another program's lock on the workspace: the
// full wait, unless a wait for it gave up lately.
std::chrono::milliseconds workspace_lock_wait(const std::filesystem::path& path, std::chrono::milliseconds full);
// Another program held the workspace's lock for a whole wait: a run's
// checks open the file one after the other, and each of them would wait again.
void note_workspace_lock_outlasted(const std::filesystem::path& path);

// A reader holds the lock only while the driver reads the catalog: it waits
// for a writer's run to end and, when no other run has the geodatabase
// open, puts right what an interrupted edit left.
std::unique_ptr<FileLock> lock_file_gdb_for_reading(const std::filesystem::path& path);

// A file geodatabase is read without its lock held, so that a map showing
// it keeps no other run from reading it or writing beside it; its writer
// holds the lock from its first write on. Waits up to the usual time for
// another writer, unless a wait for the same lock gave up lately, then puts
// right what an interrupted edit left. A lock the caller `held` already is
// kept, not waited for: the process would wait for itself.
std::unique_ptr<FileLock> lock_file_gdb_for_writing(const std::filesystem::path& path,
                                                    std::unique_ptr<FileLock> held = nullptr);

}  // namespace gdb
