#pragma once
// How SQLite reads a GeoPackage: through its own page cache, never through a
// memory map. Another program may cut the file short or rewrite it while a
// search reads it (SQLite's locks bind only SQLite's users): a read then
// fails with an error, where a mapped page past the file's new end would
// end this process.
struct sqlite3;

namespace gdb {

// Turns SQLite's memory-mapped reads off for the connection, whatever the
// library's default.
void read_without_map(sqlite3* db);

// While alive, SQLite reads pages into its own (capped) cache instead of
// through a map the connection was given: a scan over pages written in this
// run would otherwise count all the file it touches (the kernel maps
// neighbouring pages with each) as resident memory of the process.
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
