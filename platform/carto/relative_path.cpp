/*
 * Converts data paths between their saved and usable forms by way of the context's base folder.
 */
#include "platform/carto/relative_path.h"

#include "platform/com/path_text.h"

namespace carto {

namespace fs = std::filesystem;

std::wstring stored_path(const fs::path& absolute, const PersistContext& context)
{
    if (context.base_folder.empty())
        return com::path_text(absolute);
    const auto relative = absolute.lexically_normal().lexically_relative(context.base_folder);
    // Empty when no relative path exists, as between two drives. From base /maps/a,
    // /maps/data/x.tif becomes ../data/x.tif.
    return relative.empty() ? com::path_text(absolute) : com::path_text(relative);
}

std::wstring resolved_path(const std::wstring& stored, const std::wstring& absolute, const PersistContext& context)
{
    const fs::path path = com::to_path(stored);
    if (path.is_absolute() || context.base_folder.empty())
        return com::path_text(path.lexically_normal());
    const auto beside = (context.base_folder / path).lexically_normal();
    // With an error code, exists() reports failure as false instead of throwing.
    std::error_code error;
    if (fs::exists(beside, error) || absolute.empty() || !fs::exists(com::to_path(absolute), error))
        return com::path_text(beside);
    return com::path_text(com::to_path(absolute).lexically_normal());
}

}  // namespace carto
