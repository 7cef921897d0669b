#pragma once
// Lets SQLite read a GeoPackage through a memory map instead of copying each
// page into its own cache: a full scan then costs no copy and no allocation
// a page. Only for files on a local file system, where a failing read of a
// mapped page cannot come from a dropped network connection.
#include <filesystem>

struct sqlite3;

namespace gdb {

// Whether the file lies on a file system known to be local.
bool on_local_file_system(const std::filesystem::path& file);

// Maps as much of the database as SQLite allows when its file is local;
// leaves the connection as it is otherwise or when SQLite refuses.
void map_reads_when_local(sqlite3* db, const std::filesystem::path& file);

// While alive, SQLite reads pages into its own (capped) cache instead of
// through the map: a scan over pages written in this run would otherwise
// count all the file it touches (the kernel maps neighbouring pages with
// each) as resident memory of the process.
class UnmappedReads {
public:
    explicit UnmappedReads(sqlite3* db);
    ~UnmappedReads();
    UnmappedReads(const UnmappedReads&) = delete;
    UnmappedReads& operator=(const UnmappedReads&) = delete;

private:
    sqlite3* db_;
    long long mapped_bytes_ = 0;
};

}  // namespace gdb
