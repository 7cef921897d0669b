#pragma once
// What files looked like on the disk when a workspace read them: their size
// and modification time, so that a change another program made since is
// noticed and read again.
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

    // Whether a file's size or time differs now, or it came or went.
    bool changed() const;

private:
    struct Entry {
        std::filesystem::path path;
        bool exists = false;
        std::uintmax_t size = 0;
        std::int64_t seconds = 0;
        long nanoseconds = 0;
    };
    static Entry stamp(const std::filesystem::path& path);

    std::vector<Entry> entries_;
};

}  // namespace gdb
