#pragma once
// What files looked like on the disk when a workspace read them: which file
// each name was (device, inode and birth time), its size and its
// modification and change times, so that a change another program made
// since is noticed and read again. A file written anew within the same tick
// of the clock keeps its size and times but is another file (or was changed
// again since).
#include <cstdint>
#include <filesystem>
#include <vector>

namespace gdb {

class DiskStamp {
public:
    DiskStamp() = default;
    // Stamps the files (or folders) as they are now; one that is missing
    // is stamped as missing.
    explicit DiskStamp(std::vector<std::filesystem::path> files);

    // Whether a file is another one now, its size or times differ, or it
    // came or went.
    bool changed() const;
    // Whether a file is another one now, or came or went: what writes to
    // the files themselves leave as it was.
    bool replaced() const;

private:
    struct Entry {
        std::filesystem::path path;
        bool exists = false;
        std::uintmax_t size = 0;
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::int64_t born = 0;  // nanoseconds; 0 where the file system keeps none
        std::int64_t seconds = 0;
        long nanoseconds = 0;
        std::int64_t change_seconds = 0;
        long change_nanoseconds = 0;
        bool operator==(const Entry&) const = default;
    };
    static Entry stamp(const std::filesystem::path& path);

    std::vector<Entry> entries_;
};

}  // namespace gdb
