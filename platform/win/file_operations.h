#pragma once
// File operations that must not be turned against the user: removal that
// never follows symbolic links, and a rename that never replaces a file.
#include <filesystem>
#include <system_error>

namespace win {

// Removes `path` and, when it is a folder, everything in it. A symbolic link
// is removed itself and never followed; a folder without write permission is
// made writable first. Entries that cannot be removed are skipped. True when
// `path` itself was removed.
bool remove_tree(const std::filesystem::path& path) noexcept;

// Renames `from` to `to` only when `to` does not exist (EEXIST otherwise);
// files systems without an atomic no-replace rename get link plus unlink.
bool rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to,
                       std::error_code& error) noexcept;
// The same, throwing std::filesystem::filesystem_error.
void rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace win
