#include "platform/geodatabase/disk_stamp.h"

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
    struct stat status {};
    if (stat(path.c_str(), &status) != 0)
        return entry;
    entry.exists = true;
    entry.size = static_cast<std::uintmax_t>(status.st_size);
    entry.seconds = static_cast<std::int64_t>(status.st_mtim.tv_sec);
    entry.nanoseconds = status.st_mtim.tv_nsec;
    entry.device = static_cast<std::uint64_t>(status.st_dev);
    entry.inode = static_cast<std::uint64_t>(status.st_ino);
    entry.change_seconds = static_cast<std::int64_t>(status.st_ctim.tv_sec);
    entry.change_nanoseconds = status.st_ctim.tv_nsec;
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

}  // namespace gdb
