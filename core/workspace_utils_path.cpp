#include "core/workspace_utils_path.h"

#include "core/field_utils_text.h"

namespace utils::detail {
namespace {

constexpr const wchar_t* separators = L"\\/";

}  // namespace

std::wstring parent_path(const std::wstring& path)
{
    const auto separator = path.find_last_of(separators);
    if (separator == std::wstring::npos)
        return L".";
    if (separator == 0)
        return path.substr(0, 1);
    std::wstring folder = path.substr(0, separator);
    if (folder.back() == L':')
        folder += path[separator];
    return folder;
}

std::wstring last_component(const std::wstring& path)
{
    const auto separator = path.find_last_of(separators);
    return separator == std::wstring::npos ? path : path.substr(separator + 1);
}

bool ends_with_separator(const std::wstring& path)
{
    return !path.empty() && (path.back() == L'/' || path.back() == L'\\');
}

std::wstring join_path(const std::wstring& folder, const std::wstring& name)
{
    return ends_with_separator(folder) ? folder + name : folder + L"/" + name;
}

bool has_extension(const std::wstring& name, const std::wstring& extension)
{
    if (name.size() < extension.size())
        return false;
    return iequals_ascii(std::wstring_view(name).substr(name.size() - extension.size()), extension);
}

}  // namespace utils::detail
