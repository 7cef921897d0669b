#pragma once
// What a shapefile's files read back as through a fresh open. The driver
// ignores a refused write of the .dbf's field descriptions: its own handle
// keeps the fields, while every other reader finds others.
#include <filesystem>
#include <string>

class OGRLayer;

namespace gdb {

// "" when the shapefile or dBASE table `layer_name` of `folder`, opened
// afresh, has the fields of `writer` (names, types, widths) and its number
// of rows; else what differs.
std::wstring shapefile_read_back_problem(const std::filesystem::path& folder, const std::string& layer_name,
                                         OGRLayer& writer);

}  // namespace gdb
