#include "core/path_utils_native.h"

#include "platform/com/path_text.h"
#include "platform/win/registry_text.h"

namespace utils::detail {

std::optional<std::filesystem::path> native_path(std::wstring_view path)
{
    // Text with no faithful UTF-8 form is refused here rather than mended.
    if (path.find(L'\0') != std::wstring_view::npos || !win::utf8_from_text(path))
        return std::nullopt;
    return com::to_path(path);
}

std::optional<std::wstring> wide_path(const std::filesystem::path& path)
{
    return win::text_from_utf8(path.native());
}

}  // namespace utils::detail
