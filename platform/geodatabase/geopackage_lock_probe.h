#pragma once
// Whether another program holds a GeoPackage against readers (sqlite3 in
// BEGIN EXCLUSIVE, or a writer past its first change). Asked of SQLite
// directly before the driver opens the file: the driver's open waits on
// each of its own statements and then reports the file as no GeoPackage.
#include <chrono>
#include <filesystem>

namespace gdb {

// Waits at most `wait` for a writer that only commits; false when the file
// can be read, or is no SQLite file at all (the driver then says why).
bool geopackage_held_by_another(const std::filesystem::path& path, std::chrono::milliseconds wait);

}  // namespace gdb
