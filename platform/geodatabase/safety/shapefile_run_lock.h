#pragma once
// Our runs take turns on a shapefile. A shapefile has no lock of its own,
// and a write into it reads its headers first: two appends at once each
// wrote past the end they had read, and one's rows were lost. A run that
// writes a shapefile (an append, a tool that changes its input, the swap
// of a replacement) holds this lock from before it reads what it writes
// until it ends; an edit session holds it while it copies the shapefile
// and notes it as edited, so that a run that holds it finds every session
// that has edits of it. The lock is a file of the user's own
// (run_lock_file.h), named by the folder and the name whatever its case,
// as the driver finds a shapefile.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/geodatabase/safety/file_lock.h"

namespace gdb {

// How long a run waits for another run's write of the same shapefile.
inline constexpr std::chrono::milliseconds shapefile_write_timeout{60000};

// The lock file of the shapefile `base_name` ("roads") in `folder`; empty
// when no lock file can be had.
std::filesystem::path shapefile_run_lock_file(const std::filesystem::path& folder, const std::wstring& base_name);

// Takes the lock as FileLock does (raising when another run holds it past
// `timeout`). Null when no lock file can be had, and when this thread
// holds it already (a tool's swap inside the run that changes its input).
std::unique_ptr<FileLock> lock_shapefile(const std::filesystem::path& folder, const std::wstring& base_name,
                                         std::chrono::milliseconds timeout = shapefile_write_timeout);

// Whether another run holds the lock now (never this thread); never makes
// its file.
bool shapefile_run_lock_held(const std::filesystem::path& folder, const std::wstring& base_name);

}  // namespace gdb
