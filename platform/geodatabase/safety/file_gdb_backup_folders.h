#pragma once
// The folders a file geodatabase's edit leaves beside its tables, named
// where both the edit's record and the repair after a kill read them.

namespace gdb {

// The folder in a file geodatabase that the driver copies the tables an
// edit changes into; it refuses every later edit while that folder exists.
inline constexpr const char* transaction_backup_folder = ".ogrtransaction_backup";
// Where that folder is held while the driver is made to forget an edit
// without its own rollback; put back by the next repair.
inline constexpr const char* held_backup_folder = ".velkor_backup_held";

}  // namespace gdb
