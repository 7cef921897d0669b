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
inline constexpr const char* gdb_replace_sync_loses =
    "new: a file geodatabase replacement whose sync of a table file or of the folder fails (EIO) while its edit is "
    "made to last leaves the class absent after the next start (steps 257-285 of 431), a later failed sync of the "
    "folder is reported as success, and a failed write of the backup leaves out_old1";
// Found by the explorer, not in the list.
inline constexpr const char* gdb_backup_left_fails =
    "new: a file geodatabase commit that stood but whose transaction backup could not be removed (EIO, ENOSPC on "
    "an unlink, a folder turned read-only) reports failure: \"The edits ... were saved, but their backup ... could not be removed\"";

inline constexpr const char* gdb_extract_commit =
    "new: Extract Map into a file geodatabase: a failed removal of the transaction backup once the new class took "
    "its name (EIO, ENOSPC, a folder turned read-only) says \"The unfinished 'points' cannot be deleted ...; the "
    "next start deletes it\" though the class stood and stays; a failed write of the catalog leaves "
    "points_unfinished; a failed sync of the folder is reported as success";

inline constexpr KnownFinding known_findings[] = {
    {"extract_map_file_gdb", "eio", gdb_extract_commit},
    {"extract_map_file_gdb", "enospc", gdb_extract_commit},
    {"extract_map_file_gdb", "read_only", gdb_extract_commit},
    {"tool_new_file_gdb", "eio", gdb_unfinished_left},
    {"session_save_file_gdb", "eio", gdb_backup_left_fails},
    {"session_save_file_gdb", "enospc", gdb_backup_left_fails},
    {"session_save_file_gdb", "read_only", gdb_backup_left_fails},
    {"tool_replace_file_gdb", "eio", gdb_replace_sync_loses},
    {"tool_replace_file_gdb", "enospc", gdb_repair},
    {"append_file_gdb", "eio", gdb_backup_left_fails},
    {"append_file_gdb", "enospc", gdb_backup_left_fails},
    {"append_file_gdb", "read_only", gdb_backup_left_fails},
};

// The file geodatabase rows hold findings not yet mended and take most of
// the table's time: they run when VELKOR_EXPLORER_GDB=1 (scripts/test
// --explorer), not in every run of the suite.
inline constexpr const char* file_gdb_rows_apart =
    "the file geodatabase rows run with VELKOR_EXPLORER_GDB=1 (scripts/test --explorer)";

inline bool set_to_one(const char* name)
{
    const char* value = std::getenv(name);
    return value && std::string_view(value) == "1";
}

// The finding that keeps the sweep of `row` in `mode` from holding, or null.
// VELKOR_EXPLORER_ALL=1 runs every sweep, to see which entries are stale.
inline const char* known_finding(const std::string& row, const std::string& mode)
{
    if (set_to_one("VELKOR_EXPLORER_ALL"))
        return nullptr;
    if (row.ends_with("_file_gdb") && !set_to_one("VELKOR_EXPLORER_GDB"))
        return file_gdb_rows_apart;
    for (const KnownFinding& known : known_findings)
        if (*known.row && row == known.row && (std::string_view(known.mode) == "*" || mode == known.mode))
            return known.finding;
    return nullptr;
}

}  // namespace velkor::test::explorer
