/*
 * Joins dataset paths and tests name endings as plain strings, without looking at the disk.
 */
#include "core/workspace_utils_path.h"

#include "core/field_utils_text.h"

namespace utils::detail {

std::wstring join_path(const std::wstring& folder, const std::wstring& name)
{
    const bool ends_with_separator = !folder.empty() && (folder.back() == L'/' || folder.back() == L'\\');
    return ends_with_separator ? folder + name : folder + L"/" + name;
}

bool has_extension(const std::wstring& name, const std::wstring& extension)
{
    // Must come before the subtraction below, which would wrap around for a name shorter than the
    // extension.
    if (name.size() < extension.size())
        return false;
    return iequals_ascii(std::wstring_view(name).substr(name.size() - extension.size()), extension);
}

}  // namespace utils::detail
