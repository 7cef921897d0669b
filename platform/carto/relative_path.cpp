#include "platform/carto/relative_path.h"

namespace carto {

namespace fs = std::filesystem;

std::wstring stored_path(const fs::path& absolute, const PersistContext& context)
{
    if (context.base_folder.empty())
        return absolute.generic_wstring();
    const auto relative = absolute.lexically_normal().lexically_relative(context.base_folder);
    return relative.empty() ? absolute.generic_wstring() : relative.generic_wstring();
}

std::wstring resolved_path(const std::wstring& stored, const std::wstring& absolute, const PersistContext& context)
{
    const fs::path path(stored);
    if (path.is_absolute() || context.base_folder.empty())
        return path.lexically_normal().wstring();
    const auto beside = (context.base_folder / path).lexically_normal();
    std::error_code error;
    if (fs::exists(beside, error) || absolute.empty() || !fs::exists(fs::path(absolute), error))
        return beside.wstring();
    return fs::path(absolute).lexically_normal().wstring();
}

}  // namespace carto
