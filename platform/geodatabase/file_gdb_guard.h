#pragma once
// What keeps a file geodatabase whole across runs: one run at a time opens
// it (the driver keeps its catalog in memory, and two writers would each
// write back their own), and the backup an interrupted edit left behind is
// dealt with before anything else reads it.
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "platform/geodatabase/locks_held_here.h"

namespace gdb {

// A lock on a folder or file, held by this object; released when the
// process ends, however it ends. It does not meet the locks SQLite takes on
// a file. Shared locks (readers) keep out only an exclusive one (a writer).
class FileLock {
public:
    enum class Mode { exclusive, shared };
    // Waits up to `timeout` for another holder; raises STG_E_LOCKVIOLATION
    // with "`what` is in use by another run ..." and the time it waited when
    // it is not free by then, at once with "`what` is already in use by
    // this run ..." when this thread holds it through another lock, and
    // E_ABORT as soon as the run is stopped (SIGTERM or Ctrl-C waiting for
    // the run, or its cancel).
    FileLock(const std::filesystem::path& path, std::chrono::milliseconds timeout, const std::wstring& what,
             Mode mode = Mode::exclusive);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int descriptor_ = -1;
    FileIdentity file_;
    std::thread::id holder_;
};

// How long a run waits for another one to close a file geodatabase.
inline constexpr std::chrono::milliseconds file_gdb_lock_timeout{60000};
// How long a GeoPackage write waits for another run's write to end.
inline constexpr std::chrono::milliseconds geopackage_write_timeout{30000};

// The folder in a file geodatabase that the driver copies the tables an
// edit changes into; it refuses every later edit while that folder exists.
inline constexpr const char* transaction_backup_folder = ".ogrtransaction_backup";
// Where that folder is held while the driver is made to forget an edit
// without its own rollback; put back by the next repair.
inline constexpr const char* held_backup_folder = ".velkor_backup_held";

// Left by a run that was killed mid-edit, the backup is put back only where
// the edit's record proves the copies whole and the edit was not being
// saved; what it cannot prove is removed, the tables kept as they are. An
// empty backup (the edit had not started writing, or was saved in a folder
// that then could not be written) is removed. Returns what was done, ""
// when nothing was.
std::wstring recover_interrupted_transaction(const std::filesystem::path& gdb);

// Removes the backup folder when it holds nothing: an edit saved or
// discarded in a folder that could not be written leaves it behind, and the
// driver would refuse the next edit for it. False when it is not there, or
// not empty, or cannot be removed.
bool remove_empty_transaction_backup(const std::filesystem::path& gdb);

// Whether the backup holds a copy cut short (a full disk) of a table in
// `noted`: the driver's own rollback would put it in the table's place.
bool backup_has_cut_copies(const std::filesystem::path& gdb, const std::set<std::string>& noted);


}  // namespace gdb
