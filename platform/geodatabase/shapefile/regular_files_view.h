#pragma once
// A view of a local folder for GDAL in which FIFOs, sockets and devices are
// not there: the shapefile driver opens every shapefile of a folder as it
// lists it, and opening such a file would wait for ever.
#include <filesystem>
#include <string>

namespace gdb {

// The name under which GDAL sees `folder` (absolute) without its special
// files. Files reached through it are the folder's own files.
// Where GDAL's file system handlers differ from the ones this was built
// for (a configure check), the folder's own name.
std::string regular_files_view(const std::filesystem::path& folder);

}  // namespace gdb
