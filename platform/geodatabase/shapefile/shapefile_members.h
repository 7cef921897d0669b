#pragma once
// The files that make up one shapefile or dBASE table in a folder. The
// driver finds a layer by its base name ignoring case, so every check and
// every creation in a shapefile folder uses this one rule.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gdb {

// "roads.shp", "roads.dbf" and "roads" name the same dataset "roads".
std::wstring shapefile_base_name(const std::wstring& name);

// Whether `file_name` belongs to the shapefile `base_name`: the base name
// ignoring case, then one of a shapefile's extensions.
bool is_shapefile_member(const std::wstring& file_name, const std::wstring& base_name);

// The files beside each other whose base name equals `base_name` ignoring
// case and whose extension belongs to a shapefile (.shp, .dbf, .cpg, .qix,
// ...), stray ones included.
std::vector<std::filesystem::path> shapefile_member_files(const std::filesystem::path& folder,
                                                          const std::wstring& base_name);

// The member of the shapefile `base_name` with `extension` (".shp"), as the
// driver opens it: the file of that exact base name, whatever the case of
// its extension, where there is one, so that "Roads.dbf" beside "roads.dbf"
// belongs to "Roads" alone; else one whose base name differs in case only.
std::optional<std::filesystem::path> shapefile_member(const std::filesystem::path& folder,
                                                      const std::wstring& base_name, std::wstring_view extension);
// The same among `members`, the files shapefile_member_files() found.
std::optional<std::filesystem::path> shapefile_member(const std::vector<std::filesystem::path>& members,
                                                      const std::wstring& base_name, std::wstring_view extension);

// The files whose base name is `base_name` exactly, with a shapefile's
// extension: on a file system that tells case, "Roads.dbf" is another
// file than "roads.dbf", and only files of the exact name are renamed or
// deleted as this dataset's own.
std::vector<std::filesystem::path> shapefile_own_files(const std::filesystem::path& folder,
                                                       const std::wstring& base_name);

}  // namespace gdb
