#pragma once
// A start settles the edit a dead run left inside a file geodatabase, as
// the geodatabase's next opening would, so that other programs reading it
// meanwhile never see the edit's interim state (a class of no rows, rows
// deleted that the rollback would bring back).
#include <filesystem>
#include <string>
#include <vector>

namespace gdb {

// Puts right the interrupted edit in `gdb`, holding the geodatabase's lock
// for it. True when there is nothing more to do there; false when another
// run holds the geodatabase now (its opening settled it) or the repair
// failed, with a note for the latter.
bool settle_interrupted_file_gdb_edit(const std::filesystem::path& gdb, std::vector<std::wstring>& notes);

}  // namespace gdb
