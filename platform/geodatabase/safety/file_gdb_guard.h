#pragma once
// What keeps a file geodatabase whole across runs: one run at a time opens
// it (the driver keeps its catalog in memory, and two writers would each
// write back their own; they take turns through file_lock.h), and the
// backup an interrupted edit left behind is dealt with before anything
// else reads it.
#include <chrono>
#include <filesystem>
#include <set>
#include <string>

#include "platform/geodatabase/safety/file_gdb_backup_folders.h"

namespace gdb {

// How long a run waits for another one to close a file geodatabase.
inline constexpr std::chrono::milliseconds file_gdb_lock_timeout{60000};

// Left by a run that was killed mid-edit, the backup is put back only where
// the edit's record proves the copies whole and the edit was not being
// saved; what it cannot prove is removed, the tables kept as they are. An
// empty backup (the edit had not started writing, or was saved in a folder
// that then could not be written) is removed. A backup without the record
// of an edit of ours is another program's and is left alone. Returns what
// was done, "" when nothing was.
std::wstring recover_interrupted_transaction(const std::filesystem::path& gdb);

// The same for an edit its own run discards, once the driver no longer
// holds it: the tables the record proves are put back from their copies,
// each synced, before the backup and the record go. Raises, leaving the
// backup and the record for the next opening, when a table cannot be put
// back or the backup or the record cannot be read.
std::wstring restore_discarded_edit(const std::filesystem::path& gdb);

// The tables ("a" and eight hexadecimal digits) whose files lie in `gdb`.
std::set<std::string> file_gdb_tables(const std::filesystem::path& gdb);

// Removes the files of the tables made in `gdb` since it held `before`
// (the classes an edit made and discards). One that cannot be removed is
// left: the catalog no longer names it.
void remove_tables_made_since(const std::filesystem::path& gdb, const std::set<std::string>& before) noexcept;

// Removes the backup folder when it holds nothing: an edit saved or
// discarded in a folder that could not be written leaves it behind, with
// its record, and the driver would refuse the next edit for it. False when
// it is not there, or not empty, or has no record of ours beside it, or
// cannot be removed.
bool remove_empty_transaction_backup(const std::filesystem::path& gdb);

// Whether the backup holds a copy cut short (a full disk) of a table in
// `noted`: the driver's own rollback would put it in the table's place.
bool backup_has_cut_copies(const std::filesystem::path& gdb, const std::set<std::string>& noted);


}  // namespace gdb
