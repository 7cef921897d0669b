#pragma once
// Files that no export replaces, whatever the user answers: a file of a
// dataset (a GeoPackage or other SQLite database with its -wal, -shm and
// -journal, a shapefile's member, a file in a file geodatabase), a map
// document and a layer file. Losing one of them to a
// KML file or a picture typed under its name loses the data for good.
#include <filesystem>
#include <string>

namespace carto {

// What the file or link target at `path` is when an output may not take its
// place, as words for a message ("a GeoPackage", "a file of the shapefile
// \"roads\""): any name of a shapefile's files beside it or inside a file
// geodatabase, a database's log or lock file by name, or an existing
// database, document or layer file. Empty when it may. A
// map document may be replaced by one when `document_output`.
std::wstring kept_file_kind(const std::filesystem::path& path, bool document_output = false);

// "The output PATH is KIND, which an export never replaces." for such a
// file; empty when the export may replace what is there.
std::wstring kept_file_refusal(const std::filesystem::path& path);

// "The output PATH is not a file (a folder, a device, a pipe or a socket),
// which an export never replaces." when something other than a regular file
// is at `path`, or behind a link there; empty otherwise.
std::wstring not_a_file_refusal(const std::filesystem::path& path);

}  // namespace carto
