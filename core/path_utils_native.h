#pragma once
// Wide-string paths of the core utilities as file-system paths and back;
// names are UTF-8 on disk.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace utils::detail {

// Nullopt for text that has no UTF-8 form (a lone surrogate, a NUL).
std::optional<std::filesystem::path> native_path(std::wstring_view path);
// Nullopt for a name on disk that is not valid UTF-8.
std::optional<std::wstring> wide_path(const std::filesystem::path& path);

}  // namespace utils::detail
