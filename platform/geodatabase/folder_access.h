#pragma once
// Whether a workspace's folder can still be written. GDAL's reasons for a
// failed write into a folder that turned read-only rarely say so (SQLite's
// "disk I/O error", the file geodatabase driver's left-over backup folder),
// so the error says it first.
#include <filesystem>
#include <optional>
#include <string>

namespace gdb {

// Whether this process may create and remove files in `folder`.
bool folder_is_writable(const std::filesystem::path& folder);

// "The folder '...' could not be written (...)", to lead the error that
// the folder caused.
std::wstring unwritable_folder_text(const std::filesystem::path& folder);

// The folder (or GeoPackage file) that a new dataset in `location` would
// change, when this process may not write it; nullopt when it may. A place
// not made yet is judged by the nearest one that exists.
std::optional<std::filesystem::path> unwritable_location(const std::filesystem::path& location);

// "The folder '...' cannot be written.", said before anything is tried.
std::wstring cannot_write_text(const std::filesystem::path& place);

}  // namespace gdb
