#pragma once
// File operations that must not be turned against the user: removal that
// never follows symbolic links, a rename that never replaces a file, and
// the test that keeps pipes and devices from being opened as data. Also the
// sync of a folder, which makes the files made in it last, and a read of an
// exact length at an offset.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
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

// True when `path` (links followed) is there but is neither a regular file
// nor a folder: a FIFO, socket or device, whose opening or reading may never
// end. Paths taken from documents, layer files and the registry are checked
// with this before anything opens them.
bool is_special_file(const std::filesystem::path& path) noexcept;

// Syncs the folder's entries (files made, renamed or removed in it), so that
// they last like the files' data. False when the folder cannot be opened or
// the system refused the sync.
bool sync_folder(const std::filesystem::path& folder) noexcept;

// Reads exactly `size` bytes at `at` of the open file `fd`; false when the
// file ends first or a read fails.
bool read_exactly_at(int fd, void* into, std::size_t size, std::uint64_t at) noexcept;

// What the open file `fd` holds from its start, read once; nothing when it
// holds more than `limit` bytes or a read fails.
std::optional<std::string> read_at_most(int fd, std::size_t limit);

}  // namespace win
