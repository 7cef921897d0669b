/*
 * Takes a regular file's identity from a single statx call and compares two such records at two
 * strengths. same_unchanged_file adds size and modification time to what same_file compares.
 */
#include "platform/win/file_identity.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace win {
namespace {

std::int64_t nanoseconds(const struct statx_timestamp& time)
{
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

}  // namespace

std::optional<file_identity> regular_file_identity(const std::filesystem::path& path) noexcept
{
    struct statx status {};
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW,
                STATX_TYPE | STATX_INO | STATX_SIZE | STATX_MTIME | STATX_BTIME, &status) != 0 ||
        !S_ISREG(status.stx_mode))
        return std::nullopt;
    file_identity identity;
    // Major number in the high 32 bits, minor in the low: device 8:1 becomes 0x800000001.
    identity.device = (static_cast<std::uint64_t>(status.stx_dev_major) << 32) | status.stx_dev_minor;
    identity.inode = status.stx_ino;
    // The returned mask tells whether a birth time was supplied. Where none is, both records hold
    // 0, and device and inode alone decide.
    identity.born = (status.stx_mask & STATX_BTIME) ? nanoseconds(status.stx_btime) : 0;
    identity.size = static_cast<std::int64_t>(status.stx_size);
    identity.modified = nanoseconds(status.stx_mtime);
    return identity;
}

bool same_file(const file_identity& recorded, const file_identity& now) noexcept
{
    return recorded.device == now.device && recorded.inode == now.inode && recorded.born == now.born;
}

bool same_unchanged_file(const file_identity& recorded, const file_identity& now) noexcept
{
    return same_file(recorded, now) && recorded.size == now.size && recorded.modified == now.modified;
}

}  // namespace win
