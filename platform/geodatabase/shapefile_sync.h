#pragma once
// A shapefile's files reach the disk before they are renamed: after a power
// cut a renamed file whose data never got there would be empty under its
// new name.
#include <filesystem>
#include <string>

namespace gdb {

// Syncs each file of the shapefile `base_name` in `folder`; raises naming
// the file and the system's reason when one cannot be.
void sync_shapefile_files(const std::filesystem::path& folder, const std::wstring& base_name);

}  // namespace gdb
