#pragma once
// Whether another program holds a GeoPackage's write lock right now
// (an open transaction in sqlite3, another desktop's edit): asked before a
// change, so that the user hears it at once instead of after the driver's
// long wait.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace gdb {

// How long a probe waits, by default, for a writer that is only committing.
inline constexpr std::chrono::milliseconds geopackage_probe_wait{500};

enum class geopackage_access { read, write };

// The reason when the file cannot be read or written now ("database is
// locked"); nullopt when it can, or when it is no SQLite file (the reading
// or the change itself then says why).
std::optional<std::wstring> geopackage_lock_reason(const std::filesystem::path& gpkg,
                                                   geopackage_access access = geopackage_access::write,
                                                   std::chrono::milliseconds wait = geopackage_probe_wait);

// What a run says of a GeoPackage that another program holds.
std::wstring geopackage_locked_text(const std::wstring& gpkg);

}  // namespace gdb
