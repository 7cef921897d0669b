#pragma once
// The lock our runs take turns with on a GeoPackage. It is held on a small
// file of the user's own, never on the database file: closing any
// descriptor of a file drops every POSIX lock the process holds on it, and
// with them the locks SQLite holds for its connections to it, which keep
// other programs from deleting the log or writing in the middle of a read.
// Nothing is made beside the user's data; SQLite's locks keep the file
// whole against every other program, another user's runs among them.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/geodatabase/safety/file_lock.h"

namespace gdb {

// How long a GeoPackage write waits for another run's write to end.
inline constexpr std::chrono::milliseconds geopackage_write_timeout{30000};

// The lock file of the GeoPackage at that absolute path, in the user's own
// folder of such locks in the temporary folder; empty when that folder
// cannot be had safely.
std::filesystem::path geopackage_run_lock_file(const std::filesystem::path& gpkg);

// Takes the lock as FileLock does, making its file when it is missing.
// Null when no lock file can be had: SQLite's own locks still keep the file
// whole.
std::unique_ptr<FileLock> lock_geopackage(const std::filesystem::path& gpkg, std::chrono::milliseconds timeout,
                                          const std::wstring& what);

// Whether another run holds the lock now; never makes its file.
bool geopackage_run_lock_held(const std::filesystem::path& gpkg);

// Whether SQLite takes `gpkg` for a database (an empty file too).
bool sqlite_database_file(const std::filesystem::path& gpkg);

}  // namespace gdb
