#pragma once
// A look at the files of a shapefile before it is read: the driver reads a
// .dbf whose header counts fewer records, or a .shp cut short, without a
// word, and the lost rows would go unnoticed.
#include <cstdint>
#include <filesystem>
#include <string>

namespace gdb {

// What is wrong with the files of the shapefile or dBASE table `base_name`
// in the folder; "" when their sizes and counts agree. `appended_to`: a run
// appends to it now, whose rows past the ends its headers count are not
// the table's yet.
std::wstring shapefile_file_problem(const std::filesystem::path& folder, const std::wstring& base_name,
                                   bool appended_to = false);

// How many records of the table's .dbf carry dBASE's deletion mark (another
// program deleted them and did not pack the file): the driver counts them
// among the rows but reads past them. 0 when there is no .dbf to read.
std::uint64_t records_marked_deleted(const std::filesystem::path& folder, const std::wstring& base_name);

// The .prj of the shapefile when it has one that holds no coordinate system
// the driver can read (the driver then drops it silently); empty otherwise.
std::filesystem::path unreadable_projection_file(const std::filesystem::path& folder, const std::wstring& base_name);

}  // namespace gdb
