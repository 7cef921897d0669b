#include "platform/geodatabase/sqlite_mapped_reads.h"

#include <sys/vfs.h>

#include <array>
#include <algorithm>
#include <string>

#include <sqlite3.h>

#include "platform/geodatabase/sqlite_prepared.h"

namespace gdb {
namespace {

// statfs magic numbers of the usual local file systems (linux/magic.h).
constexpr std::array<long, 9> local_file_systems{
    0xEF53,  // ext2, ext3, ext4
    0x58465342,  // xfs
    0x9123683E,  // btrfs
    0x01021994,  // tmpfs
    0x794C7630,  // overlayfs
    0x2FC12FC1,  // zfs
    0xF2F52010,  // f2fs
    0x3153464A,  // jfs
    0x52654973,  // reiserfs
};

// More than SQLite maps at most, which it takes as its own limit: a file
// read partly by copies fills the connection's page cache, page by page,
// from fresh memory; a scan of a class past the first GiB took three times
// as long as one through the map.
constexpr sqlite3_int64 mapped_bytes = sqlite3_int64{1} << 40;

void set_mapped_size(sqlite3* db, long long size)
{
    const std::string pragma = "PRAGMA mmap_size = " + std::to_string(size);
    // Only how pages are read: a refusal leaves the reads as they were.
    sqlite3_exec(db, pragma.c_str(), nullptr, nullptr, nullptr);
}

}  // namespace

bool on_local_file_system(const std::filesystem::path& file)
{
    struct statfs info {};
    if (::statfs(file.c_str(), &info) != 0)
        return false;
    const long type = static_cast<long>(info.f_type);
    return std::find(local_file_systems.begin(), local_file_systems.end(), type) != local_file_systems.end();
}

void map_reads_when_local(sqlite3* db, const std::filesystem::path& file)
{
    if (!db || !on_local_file_system(file))
        return;
    set_mapped_size(db, mapped_bytes);
}

UnmappedReads::UnmappedReads(sqlite3* db)
    : db_(db), mapped_bytes_(db ? query_int64(db, "PRAGMA mmap_size").value_or(0) : 0)
{
    if (mapped_bytes_ > 0)
        set_mapped_size(db_, 0);
}

UnmappedReads::~UnmappedReads()
{
    if (mapped_bytes_ > 0)
        set_mapped_size(db_, mapped_bytes_);
}

}  // namespace gdb
