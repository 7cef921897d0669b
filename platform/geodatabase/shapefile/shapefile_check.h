#pragma once
// A look at the files of a shapefile before it is read: the driver reads a
// .dbf whose header counts fewer records, or a .shp cut short, without a
// word, and the lost rows would go unnoticed.
#include <filesystem>
#include <string>

namespace gdb {

// What is wrong with the files of the shapefile or dBASE table `base_name`
// in the folder; "" when their sizes and counts agree. `appended_to`: a run
// appends to it now, whose rows past the ends its headers count are not
// the table's yet.
std::wstring shapefile_file_problem(const std::filesystem::path& folder, const std::wstring& base_name,
                                   bool appended_to = false);

// The .prj of the shapefile when it has one that holds no coordinate system
// the driver can read (the driver then drops it silently); empty otherwise.
std::filesystem::path unreadable_projection_file(const std::filesystem::path& folder, const std::wstring& base_name);

}  // namespace gdb
