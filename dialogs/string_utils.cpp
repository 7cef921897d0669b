/*
 * Gives field types their display text and cuts a path into its directory and file parts.
 */
#include "dialogs/string_utils.h"

#include "core/text_conversions.h"

namespace utils {

std::wstring to_wstring(esriFieldType type)
{
    return from_utf8(field_type_name(type));
}

std::wstring split_path(const std::wstring& path, std::wstring* file)
{
    if (file)
        *file = path;
    if (path.size() <= 1)
        return {};
    const std::size_t separator = path.find_last_of(L"\\/", path.size() - 2);
    if (separator == std::wstring::npos)
        return {};
    const auto is_separator = [](wchar_t c) { return c == L'\\' || c == L'/'; };
    // In \\host the last separator belongs to the prefix, so there is no directory part.
    if (separator == 1 && is_separator(path[0]))
        return {};
    if (file)
        *file = path.substr(separator + 1);
    return path.substr(0, separator + 1);
}

}  // namespace utils
