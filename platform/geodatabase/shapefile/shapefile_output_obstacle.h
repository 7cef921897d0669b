#pragma once
// What stands in the way of writing a shapefile under a name: a file of
// that name that is no file a shapefile can be written over. The driver
// would only see no dataset there and fail at the end, renaming the new
// one into the name, with words about a file that already exists.
#include <filesystem>
#include <string>

namespace gdb {

// "The output 'PATH' is a link, which a tool does not write over." when a
// file of the shapefile `base_name` in `folder` (.shp, .dbf, .shx, ...) is a
// link, a pipe, a folder, a device or socket, or a file this process may not
// write; empty when there is none.
std::wstring shapefile_output_obstacle(const std::filesystem::path& folder, const std::wstring& base_name);

}  // namespace gdb
