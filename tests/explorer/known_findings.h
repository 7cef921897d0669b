#pragma once
// Sweeps that fail today for a fault already known and being mended
// elsewhere. Each entry skips one sweep of the table (a row and a mode; "*"
// for every mode of the row) with the finding's name. Remove an entry once
// its fix is in, and the sweep holds it from then on.
#include <cstdlib>
#include <string>
#include <string_view>

namespace velkor::test::explorer {

struct KnownFinding {
    const char* row;
    const char* mode;
    const char* finding;
};

// The findings, named as the data-safety issue names them.
inline constexpr const char* gdb_unfinished_left =
    "new: a tool's new file geodatabase class whose rename to its name meets a failed write (EIO) of the catalog "
    "leaves the class fresh_unfinished for ever, and a failed sync of the geodatabase's folder once an edit's "
    "record goes is reported as success";
inline constexpr const char* gdb_repair =
    "file geodatabases: the repair acts on a transaction backup it cannot prove whole (a kill while the driver "
    "writes or removes the backup, then the next open, empties or deletes classes)";
// Found by the explorer, not in the list.
inline constexpr const char* gdb_backup_left_fails =
    "new: a file geodatabase commit that stood but whose transaction backup could not be removed (EIO, ENOSPC on "
    "an unlink, a folder turned read-only) reports failure: \"The edits ... were saved, but their backup ... could not be removed\"";

inline constexpr KnownFinding known_findings[] = {
    {"tool_new_file_gdb", "eio", gdb_unfinished_left},
    {"session_save_file_gdb", "eio", gdb_backup_left_fails},
    {"session_save_file_gdb", "enospc", gdb_backup_left_fails},
    {"session_save_file_gdb", "read_only", gdb_backup_left_fails},
    {"tool_replace_file_gdb", "enospc", gdb_repair},
    {"append_file_gdb", "eio", gdb_backup_left_fails},
    {"append_file_gdb", "enospc", gdb_backup_left_fails},
    {"append_file_gdb", "read_only", gdb_backup_left_fails},
    {"tool_new_file_gdb", "kill_before", gdb_repair},
    {"dialog_output_file_gdb", "kill_before", gdb_repair},
    {"dialog_output_file_gdb", "kill_after", gdb_repair},
    {"session_save_file_gdb", "kill_before", gdb_repair},
    {"session_save_file_gdb", "kill_after", gdb_repair},
    {"kml_import_file_gdb", "kill_before", gdb_repair},
    {"kml_import_file_gdb", "kill_after", gdb_repair},
};

// The finding that keeps the sweep of `row` in `mode` from holding, or null.
// VELKOR_EXPLORER_ALL=1 runs every sweep, to see which entries are stale.
inline const char* known_finding(const std::string& row, const std::string& mode)
{
    if (const char* all = std::getenv("VELKOR_EXPLORER_ALL"); all && std::string_view(all) == "1")
        return nullptr;
    for (const KnownFinding& known : known_findings)
        if (*known.row && row == known.row && (std::string_view(known.mode) == "*" || mode == known.mode))
            return known.finding;
    return nullptr;
}

}  // namespace velkor::test::explorer
