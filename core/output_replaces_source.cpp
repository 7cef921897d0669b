/*
 * Compares an output path with the path of the source data to tell whether writing would hit the
 * source. Both paths go through the same canonical form first, then a shapefile is matched by its
 * member files and a geodatabase by the containers above the dataset.
 */
#include "core/output_replaces_source.h"

#include <algorithm>
#include <filesystem>

#include "core/dataset_utils.h"
#include "core/map_access_path.h"
#include "platform/com/path_text.h"
#include "platform/geodatabase/shapefile/shapefile_members.h"

namespace utils {
namespace {

bool within(const std::filesystem::path& path, const std::filesystem::path& folder)
{
    // Compares whole path components, so "/d/a.gdb2/x" is not within "/d/a.gdb". The folder counts
    // as within itself.
    return std::mismatch(folder.begin(), folder.end(), path.begin(), path.end()).first == folder.end();
}

}  // namespace

bool output_replaces_source(IUnknown* source, const std::wstring& output)
{
    const std::wstring source_path = get_dataset_path(source, false);
    if (source_path.empty())
        return false;
    const std::filesystem::path data = detail::canonical_data_path(source_path);
    const std::filesystem::path file = detail::canonical_data_path(output);
    // Covers the sidecar files: with source "/d/roads.shp", the output "/d/roads.dbf" is a hit.
    if (file.parent_path() == data.parent_path() &&
        gdb::is_shapefile_member(com::path_text(file.filename()),
                                 gdb::shapefile_base_name(com::path_text(data.filename()))))
        return true;
    // Climbs from the dataset towards the root, since a feature dataset may lie between:
    // "/d/x.gdb/water/pipes" passes "water" before reaching "x.gdb". Any path inside a ".gdb"
    // folder is a hit, while other containers must match exactly.
    for (std::filesystem::path container = data.parent_path(); container.has_relative_path();
         container = container.parent_path()) {
        if (file == container || (container.extension() == ".gdb" && within(file, container)))
            return true;
    }
    return false;
}

std::wstring case_only_member(IUnknown* source, const std::wstring& output)
{
    const std::wstring source_path = get_dataset_path(source, false);
    if (source_path.empty())
        return {};
    const std::filesystem::path data = detail::canonical_data_path(source_path);
    const std::filesystem::path file = detail::canonical_data_path(output);
    const std::wstring base = gdb::shapefile_base_name(com::path_text(data.filename()));
    const std::wstring name = com::path_text(file.filename());
    // The member test accepts other letter case but starts_with does not: for base "roads",
    // "Roads.shp" gets the message and "roads.dbf" gives "".
    if (file.parent_path() != data.parent_path() || !gdb::is_shapefile_member(name, base) || name.starts_with(base))
        return {};
    return L"'" + name + L"' differs from the shapefile '" + base +
        L"' only in the case of its letters, and a folder of shapefiles takes both for one dataset";
}

}  // namespace utils
