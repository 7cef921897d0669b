#pragma once
// Whether a second connection of ours may read what a connection reads.
struct sqlite3;

namespace gdb {

// A plain file on disk that a second connection through SQLite's default
// file access locks against `db`, in rollback-journal mode.
bool second_reader_possible(sqlite3* db, const char* file);

}  // namespace gdb
