#pragma once
// SQLite syncs the folder of a journal it has just made, so that the journal
// is found after a power cut, but it ignores a failed sync there: a commit
// then reports success while a rollback may find no journal. Wrapped here,
// the default file access syncs that folder itself and fails the commit
// (SQLITE_IOERR_DIR_FSYNC, which rolls it back) when the sync fails.

namespace gdb {

// Makes the wrapping file access SQLite's default, once per process; every
// database opened afterwards goes through it. The library does so as it
// loads.
void check_new_journal_folder_syncs();

}  // namespace gdb
