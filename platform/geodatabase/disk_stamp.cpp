/*
 * Takes a snapshot of what statx tells about files and later compares it with a fresh one. The
 * constructor stamps each path once and nothing updates entries_ afterwards, so a caller that has
 * read the files again needs a new DiskStamp. An empty stamp answers false to both questions.
 */
#include "platform/geodatabase/disk_stamp.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace gdb {

DiskStamp::DiskStamp(std::vector<std::filesystem::path> files)
{
    entries_.reserve(files.size());
    for (auto& file : files)
        entries_.push_back(stamp(file));
}

DiskStamp::Entry DiskStamp::stamp(const std::filesystem::path& path)
{
    Entry entry;
    entry.path = path;
    struct statx status {};
    // Flags of 0 make statx follow a symbolic link, so the stamp is that of its target. Any
    // failure, not just an absent file, leaves exists false.
    if (statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &status) != 0)
        return entry;
    entry.exists = true;
    entry.size = static_cast<std::uintmax_t>(status.stx_size);
    entry.seconds = static_cast<std::int64_t>(status.stx_mtime.tv_sec);
    entry.nanoseconds = static_cast<long>(status.stx_mtime.tv_nsec);
    // Major and minor take 32 bits each: major 8 with minor 1 gives 0x800000001.
    entry.device = (static_cast<std::uint64_t>(status.stx_dev_major) << 32) | status.stx_dev_minor;
    entry.inode = static_cast<std::uint64_t>(status.stx_ino);
    if (status.stx_mask & STATX_BTIME)
        entry.born = static_cast<std::int64_t>(status.stx_btime.tv_sec) * 1'000'000'000 + status.stx_btime.tv_nsec;
    entry.change_seconds = static_cast<std::int64_t>(status.stx_ctime.tv_sec);
    entry.change_nanoseconds = static_cast<long>(status.stx_ctime.tv_nsec);
    return entry;
}

bool DiskStamp::changed() const
{
    for (const Entry& entry : entries_) {
        if (!(stamp(entry.path) == entry))
            return true;
    }
    return false;
}

bool DiskStamp::replaced() const
{
    for (const Entry& entry : entries_) {
        const Entry now = stamp(entry.path);
        if (now.exists != entry.exists || now.device != entry.device || now.inode != entry.inode ||
            now.born != entry.born)
            return true;
    }
    return false;
}

}  // namespace gdb
