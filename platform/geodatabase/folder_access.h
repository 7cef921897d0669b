#pragma once
// Whether a workspace's folder can still be written. GDAL's reasons for a
// failed write into a folder that turned read-only rarely say so (SQLite's
// "disk I/O error", the file geodatabase driver's left-over backup folder),
// so the error says it first.
#include <filesystem>
#include <string>

namespace gdb {

// Whether this process may create and remove files in `folder`.
bool folder_is_writable(const std::filesystem::path& folder);

// "The folder '...' could not be written (...)", to lead the error that
// the folder caused.
std::wstring unwritable_folder_text(const std::filesystem::path& folder);

}  // namespace gdb
