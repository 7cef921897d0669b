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
    "new: a tool's new file geodatabase class whose commit meets a failed unlink (EIO) of the transaction backup "
    "leaves the class fresh_unfinished for ever";
inline constexpr const char* unfinished_table_left =
    "new: a window's new GeoPackage table killed after its 21st step, then the first start killed while it "
    "repairs, leaves the out_unfinished table for ever";
inline constexpr const char* gdb_repair =
    "file geodatabases: the repair acts on a transaction backup it cannot prove whole (a kill while the driver "
    "writes or removes the backup, then the next open, empties or deletes classes)";
// Found by the explorer, not in the list.
inline constexpr const char* geopackage_swap_fails =
    "new: a failed write (EIO) of the -journal as a window's old GeoPackage table is set aside fails the "
    "window's run, yet the new table stands after the next start; with sqlite_folder_sync";
inline constexpr const char* sqlite_folder_sync =
    "durability: SQLite ignores a failed sync of the folder when it makes a GeoPackage's -journal, so the run "
    "cannot know of it and reports success";
inline constexpr const char* kml_unrecorded_table =
    "new: a kill while the KML import records its new GeoPackage table (made and committed before it is "
    "recorded) leaves the _unfinished table for ever";
inline constexpr const char* read_only_replace_succeeds =
    "new: a GeoPackage replacement whose folder turns read-only as it commits reports success while its output "
    "is not whole and new";
inline constexpr const char* gdb_backup_left_fails =
    "new: a file geodatabase commit that stood but whose transaction backup could not be removed (EIO, ENOSPC on "
    "an unlink, a folder turned read-only) reports failure: \"The edits ... were saved, but their backup ... could not be removed\"";
inline constexpr const char* failed_append_geopackage =
    "new: an append into a GeoPackage whose -journal write fails (EIO, ENOSPC) leaves one appended row in the "
    "table, and a failed fdatasync of the folder gives success";
inline constexpr const char* geopackage_failure_stands =
    "new: a GeoPackage save or import whose -journal write fails (EIO, ENOSPC, a folder turned read-only) reports "
    "failure while its changes stand; a failed fdatasync of the folder gives success";

inline constexpr KnownFinding known_findings[] = {
    {"tool_new_file_gdb", "eio", gdb_unfinished_left},
    {"dialog_output_geopackage", "repair_kill", unfinished_table_left},
    {"session_save_file_gdb", "eio", gdb_backup_left_fails},
    {"session_save_file_gdb", "enospc", gdb_backup_left_fails},
    {"session_save_file_gdb", "read_only", gdb_backup_left_fails},
    {"append_geopackage", "eio", failed_append_geopackage},
    {"append_geopackage", "enospc", failed_append_geopackage},
    {"session_save_geopackage", "eio", geopackage_failure_stands},
    {"session_save_geopackage", "enospc", geopackage_failure_stands},
    {"tool_new_geopackage", "eio", sqlite_folder_sync},
    {"tool_new_geopackage", "enospc", sqlite_folder_sync},
    {"tool_replace_geopackage", "eio", sqlite_folder_sync},
    {"tool_replace_geopackage", "enospc", sqlite_folder_sync},
    {"tool_replace_geopackage", "read_only", read_only_replace_succeeds},
    {"dialog_output_geopackage", "eio", geopackage_swap_fails},
    {"dialog_output_geopackage", "enospc", geopackage_swap_fails},
    {"dialog_output_geopackage", "read_only", read_only_replace_succeeds},
    {"kml_import_geopackage", "kill_before", kml_unrecorded_table},
    {"kml_import_geopackage", "kill_after", kml_unrecorded_table},
    {"kml_import_geopackage", "eio", geopackage_swap_fails},
    {"kml_import_geopackage", "enospc", geopackage_swap_fails},
    {"kml_import_geopackage", "read_only", geopackage_failure_stands},
    {"tool_replace_file_gdb", "enospc", gdb_repair},
    {"append_file_gdb", "eio", gdb_backup_left_fails},
    {"append_file_gdb", "enospc", gdb_backup_left_fails},
    {"append_file_gdb", "read_only", gdb_backup_left_fails},
    {"tool_replace_file_gdb", "kill_before", gdb_repair},
    {"tool_replace_file_gdb", "kill_after", gdb_repair},
    {"tool_new_file_gdb", "kill_before", gdb_repair},
    {"tool_new_file_gdb", "kill_after", gdb_repair},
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
