#pragma once
// Saves into one folder take turns across processes: each holds an
// exclusive lock on the folder itself from its first check of the originals
// to its last rename, so that a second save finds the first one's files,
// not the ones it checked before them. The lock needs no file of its own,
// so it works in any folder that can be read.
#include <chrono>
#include <filesystem>

#include "platform/geodatabase/safety/file_lock.h"

namespace gdb {

// Waits up to `patience` for a save running elsewhere; raises when the
// folder cannot be locked by then, the edits still in their session.
FileLock lock_folder_for_saving(const std::filesystem::path& folder,
                                std::chrono::milliseconds patience = std::chrono::seconds(60));

}  // namespace gdb
