/*
 * Splits a typed absolute path into a location, an item name and a storage kind. The parent path
 * is classified by its extension together with what is on disk, and a missing GeoPackage can be
 * created before the result is built. Disk probes use error codes, so a failed probe counts as
 * "not there" instead of throwing.
 */
#include "core_ui/typed_output.h"

#include <filesystem>

#include "core/resource_text.h"
#include "core/workspace_utils.h"
#include "core/workspace_utils_path.h"
#include "core/text_conversions.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/table.h"
#include "platform/com/path_text.h"
#include "res/string_ids.h"

namespace velkor {
namespace {

namespace fs = std::filesystem;

bool has_extension(const fs::path& path, const wchar_t* extension)
{
    return utils::detail::has_extension(com::path_text(path), extension);
}

// For data/city.gdb/roads/main the location is data/city.gdb/roads. It is no directory on disk,
// but its parent is a .gdb directory, so the kind is 3.
int storage_kind_at(const fs::path& location)
{
    std::error_code ignored;
    if (has_extension(location, L".gpkg") && fs::is_regular_file(location, ignored))
        return 2;
    if (has_extension(location, L".gdb") && fs::is_directory(location, ignored))
        return 3;
    // A feature dataset lives inside its file geodatabase, not on disk.
    if (has_extension(location.parent_path(), L".gdb") && fs::is_directory(location.parent_path(), ignored))
        return 3;
    // Tested last: a .gdb is itself a directory and would otherwise pass for a plain folder.
    if (fs::is_directory(location, ignored))
        return 1;
    return 0;
}

// A GeoPackage named in a folder that exists, not on disk yet.
bool is_geopackage_to_make(const fs::path& location)
{
    // symlink_status does not follow links, so a link whose target is gone still counts as
    // existing and nothing is made there.
    std::error_code ignored;
    return has_extension(location, L".gpkg") && !fs::exists(fs::symlink_status(location, ignored)) &&
        fs::is_directory(location.parent_path(), ignored);
}

}  // namespace

std::optional<chosen_output> typed_output_place(const std::wstring& typed, std::wstring* problem, bool make_geopackage)
{
    const fs::path path = com::to_path(typed);
    // A path ending in a separator has no file name and is refused like a relative one.
    if (!path.is_absolute() || !path.has_filename()) {
        if (problem)
            *problem = format_string_1(res::str::output_path_not_whole, typed);
        return std::nullopt;
    }
    const fs::path location = path.parent_path();
    int kind = storage_kind_at(location);
    if (kind == 0 && make_geopackage && is_geopackage_to_make(location)) {
        try {
            utils::open_or_create_personal_gdb(com::path_text(location));
            kind = 2;
        } catch (const _com_error& error) {
            if (problem)
                *problem = L"The GeoPackage \"" + com::path_text(location) + L"\" cannot be made: " +
                    utils::from_utf8(utils::com_error_description(error));
            return std::nullopt;
        }
    }
    // Also reached for a GeoPackage that could be made while make_geopackage is false.
    if (kind == 0) {
        if (problem)
            *problem = format_string_1(res::str::output_folder_missing, com::path_text(location));
        return std::nullopt;
    }
    return chosen_output{com::path_text(location), com::path_text(path.filename()), kind};
}

}  // namespace velkor
