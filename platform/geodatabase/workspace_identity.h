#pragma once
// The key two paths of one workspace on disk share: what this process keeps
// by workspace (its open workspaces, the locks it waited out) is kept under it.
#include <filesystem>
#include <system_error>

namespace gdb {

inline std::filesystem::path workspace_identity(const std::filesystem::path& path)
{
    std::error_code ec;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(path, ec);
    return ec ? path.lexically_normal() : canonical;
}

}  // namespace gdb
