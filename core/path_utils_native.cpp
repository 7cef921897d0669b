#include "core/path_utils_native.h"

#include "platform/win/registry_text.h"

namespace utils::detail {

std::optional<std::filesystem::path> native_path(std::wstring_view path)
{
    if (path.find(L'\0') != std::wstring_view::npos)
        return std::nullopt;
    auto bytes = win::utf8_from_text(path);
    if (!bytes)
        return std::nullopt;
    return std::filesystem::path(std::move(*bytes));
}

std::optional<std::wstring> wide_path(const std::filesystem::path& path)
{
    return win::text_from_utf8(path.native());
}

}  // namespace utils::detail
