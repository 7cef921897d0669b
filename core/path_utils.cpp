#include "core/path_utils.h"

namespace utils {

namespace {

constexpr const wchar_t* separators = L"\\/";

}  // namespace

std::wstring file_name(const std::wstring& path, bool without_extension)
{
    const auto separator = path.find_last_of(separators);
    std::wstring name = separator == std::wstring::npos ? path : path.substr(separator + 1);
    if (without_extension) {
        if (const auto dot = name.rfind(L'.'); dot != std::wstring::npos)
            name.resize(dot);
    }
    return name;
}

std::wstring dir_name(const std::wstring& path)
{
    const auto separator = path.find_last_of(separators);
    if (separator == std::wstring::npos)
        return L".";
    // A file in the root: the root is the separator itself.
    if (separator == 0)
        return path.substr(0, 1);
    std::wstring folder = path.substr(0, separator);
    // A bare drive ("C:") names the drive's current folder; its root keeps the separator.
    if (folder.back() == L':')
        folder += path[separator];
    return folder;
}

}  // namespace utils
