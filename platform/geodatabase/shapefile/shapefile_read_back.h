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
// of rows; else what differs. `more_rows` is set when the files hold more
// rows than the writer: no full disk makes them, another program does.
std::wstring shapefile_read_back_problem(const std::filesystem::path& folder, const std::string& layer_name,
                                         OGRLayer& writer, bool* more_rows = nullptr);

// "" when the shapefile `copy` of `folder`, opened afresh, holds the rows of
// the shapefile `original` beside it (their shapes, and the values of every
// field the original has; it may have more): the driver also ignores a
// refused write of a record it moves to add a field. Else what differs.
std::wstring shapefile_copy_problem(const std::filesystem::path& folder, const std::wstring& original,
                                    const std::wstring& copy);

}  // namespace gdb
