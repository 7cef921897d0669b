#pragma once
// What tells one file from another. A rename keeps all of it; writing to a
// file keeps its device, inode and birth time, which a new file of the same
// name does not share.
#include <cstdint>
#include <filesystem>
#include <optional>

namespace win {

struct file_identity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    // Nanoseconds since the epoch; 0 where the file system keeps no birth time.
    std::int64_t born = 0;
    std::int64_t size = 0;
    std::int64_t modified = 0;
    bool operator==(const file_identity&) const = default;
};

// The identity of the regular file at `path`, links not followed; nothing
// when there is none, or it is a link, folder, FIFO or device.
std::optional<file_identity> regular_file_identity(const std::filesystem::path& path) noexcept;

// The same file, whatever was written to it since.
bool same_file(const file_identity& recorded, const file_identity& now) noexcept;
// The same file, not written to since.
bool same_unchanged_file(const file_identity& recorded, const file_identity& now) noexcept;

}  // namespace win
