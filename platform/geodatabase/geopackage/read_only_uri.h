#pragma once
// The SQLite name that opens a GeoPackage read-only without writing its -shm.
#include <filesystem>
#include <string>

namespace gdb {

std::string read_only_sqlite_uri(const std::filesystem::path& gpkg);

}  // namespace gdb
