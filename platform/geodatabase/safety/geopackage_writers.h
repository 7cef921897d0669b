#pragma once
// Whether another program is writing a GeoPackage: what a window asks before
// it writes, so that it tells the user at once instead of waiting as tools do.
#include <filesystem>

namespace gdb {

// True when another program (or another run) holds the lock that our edit
// sessions and write batches take on the file. Never waits. False when this
// process holds it, or when the file is no GeoPackage that can be opened.
bool geopackage_written_elsewhere(const std::filesystem::path& gpkg);

}  // namespace gdb
