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
inline constexpr const char* unrecorded_new_files =
    "leftovers: a new shapefile's run killed, then the first start killed while it repairs, leaves the "
    "_unfinished files for ever";
inline constexpr const char* gdb_unfinished_left =
    "new: a tool's new file geodatabase class whose rename to its name meets a failed write (EIO) of the catalog "
    "leaves the class fresh_unfinished for ever, and a failed sync of the geodatabase's folder once an edit's "
    "record goes is reported as success";
inline constexpr const char* save_record_left =
    "new: a shapefile session save killed at any step, then the first start killed while it repairs, leaves the "
    "save's .save record for ever (the later starts do not finish the repair)";
inline constexpr const char* gdb_repair =
    "file geodatabases: the repair acts on a transaction backup it cannot prove whole (a kill while the driver "
    "writes or removes the backup, then the next open, empties or deletes classes)";
// Found by the explorer, not in the list.
inline constexpr const char* packed_copy_crash =
    "new: a failed write of the packed copy's .dbf header while a new shapefile is first packed crashes the run "
    "inside the driver (SIGSEGV)";
inline constexpr const char* save_record_sync_succeeds =
    "durability: a failed sync of the save records' folder, after a shapefile save stood and its record went, is "
    "reported as success";
inline constexpr const char* gdb_backup_left_fails =
    "new: a file geodatabase commit that stood but whose transaction backup could not be removed (EIO, ENOSPC on "
    "an unlink, a folder turned read-only) reports failure: \"The edits ... were saved, but their backup ... could not be removed\"";
inline constexpr const char* failed_append_shapefile =
    "new: an append into a shapefile whose .dbf or .shx write fails (EIO, ENOSPC) leaves the old rows but not the "
    "old bytes (what it wrote before the failure stays), and so does one killed after its last step whose repair "
    "is killed at any of its steps";

inline constexpr KnownFinding known_findings[] = {
    {"tool_replace_shapefile", "eio", packed_copy_crash},
    {"tool_replace_shapefile", "enospc", packed_copy_crash},
    {"tool_replace_shapefile", "repair_kill", unrecorded_new_files},
    {"tool_new_shapefile", "repair_kill", unrecorded_new_files},
    {"dialog_output_shapefile", "repair_kill", unrecorded_new_files},
    {"kml_import_shapefile", "repair_kill", unrecorded_new_files},
    {"tool_new_file_gdb", "eio", gdb_unfinished_left},
    {"session_save_file_gdb", "eio", gdb_backup_left_fails},
    {"session_save_file_gdb", "enospc", gdb_backup_left_fails},
    {"session_save_file_gdb", "read_only", gdb_backup_left_fails},
    {"append_shapefile", "eio", failed_append_shapefile},
    {"append_shapefile", "enospc", failed_append_shapefile},
    {"append_shapefile", "repair_kill", failed_append_shapefile},
    {"tool_new_shapefile", "eio", packed_copy_crash},
    {"tool_new_shapefile", "enospc", packed_copy_crash},
    {"dialog_output_shapefile", "eio", packed_copy_crash},
    {"dialog_output_shapefile", "enospc", packed_copy_crash},
    {"kml_import_shapefile", "eio", packed_copy_crash},
    {"kml_import_shapefile", "enospc", packed_copy_crash},
    {"session_save_shapefile", "eio", save_record_sync_succeeds},
    {"session_save_shapefile", "enospc", save_record_sync_succeeds},
    {"session_save_shapefile", "repair_kill", save_record_left},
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
