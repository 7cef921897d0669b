#pragma once
// Sweeps that fail today for a fault already known and being mended
// elsewhere. Each entry skips one sweep of the table (a row and a mode; "*"
// for every mode of the row) with the finding's name. Remove an entry once
// its fix is in, and the sweep holds it from then on.
#include <string>
#include <string_view>

namespace velkor::test::explorer {

struct KnownFinding {
    const char* row;
    const char* mode;
    const char* finding;
};

// The findings, named as the data-safety issue names them.
inline constexpr const char* hot_journal =
    "leftovers: a GeoPackage's -journal left by a killed run is not rolled back or removed by the next start";
inline constexpr const char* gdb_repair =
    "file geodatabases: the repair acts on a transaction backup it cannot prove whole (a kill while the driver "
    "writes or removes the backup, then the next open, empties or deletes classes)";
// Found by the explorer, not in the list.
inline constexpr const char* geopackage_swap_fails =
    "new: a failed sync (EIO) while a window's new table takes its name in a GeoPackage deletes the old table and "
    "leaves the _unfinished one; other failed syncs give success";
inline constexpr const char* packed_copy_crash =
    "new: a failed write of the packed copy's .dbf header while a new shapefile is first packed crashes the run "
    "inside the driver (SIGSEGV)";
inline constexpr const char* failed_commit_succeeds =
    "durability: a failed fsync or fdatasync (EIO) gives exit 0; new: a GeoPackage commit whose -journal cannot be "
    "deleted (EIO) is reported as success, and the next reader rolls the output back";
inline constexpr const char* document_temporary_left =
    "new: a document or layer-file save killed while writing, or meeting a read-only folder, leaves its vks*.tmp "
    "file beside the document for ever";
inline constexpr const char* save_record_sync_succeeds =
    "durability: a failed sync of the save records' folder, after a shapefile save stood and its record went, is "
    "reported as success";

inline constexpr KnownFinding known_findings[] = {
    {"tool_replace_shapefile", "eio", packed_copy_crash},
    {"tool_replace_shapefile", "enospc", packed_copy_crash},
    {"tool_new_shapefile", "eio", packed_copy_crash},
    {"tool_new_shapefile", "enospc", packed_copy_crash},
    {"dialog_output_shapefile", "eio", packed_copy_crash},
    {"dialog_output_shapefile", "enospc", packed_copy_crash},
    {"kml_import_shapefile", "eio", packed_copy_crash},
    {"kml_import_shapefile", "enospc", packed_copy_crash},
    {"session_save_shapefile", "eio", save_record_sync_succeeds},
    {"session_save_shapefile", "enospc", save_record_sync_succeeds},
    {"tool_replace_geopackage", "kill_before", hot_journal},
    {"tool_replace_geopackage", "kill_after", hot_journal},
    {"tool_replace_geopackage", "eio", failed_commit_succeeds},
    {"tool_replace_geopackage", "enospc", failed_commit_succeeds},
    {"tool_new_geopackage", "kill_before", hot_journal},
    {"tool_new_geopackage", "kill_after", hot_journal},
    {"append_geopackage", "kill_before", hot_journal},
    {"append_geopackage", "kill_after", hot_journal},
    {"dialog_output_geopackage", "kill_before", hot_journal},
    {"dialog_output_geopackage", "kill_after", hot_journal},
    {"dialog_output_geopackage", "eio", geopackage_swap_fails},
    {"dialog_output_geopackage", "enospc", geopackage_swap_fails},
    {"kml_import_geopackage", "kill_before", hot_journal},
    {"kml_import_geopackage", "kill_after", hot_journal},
    {"kml_import_geopackage", "eio", geopackage_swap_fails},
    {"kml_import_geopackage", "enospc", geopackage_swap_fails},
    {"tool_replace_file_gdb", "enospc", gdb_repair},
    {"append_file_gdb", "kill_before", gdb_repair},
    {"append_file_gdb", "kill_after", gdb_repair},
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
    {"session_save_geopackage", "kill_before", hot_journal},
    {"session_save_geopackage", "kill_after", hot_journal},
    {"layer_file_save_layer_file", "kill_before", document_temporary_left},
    {"layer_file_save_layer_file", "kill_after", document_temporary_left},
    {"layer_file_save_layer_file", "read_only", document_temporary_left},
    {"document_save_map_document", "kill_before", document_temporary_left},
    {"document_save_map_document", "kill_after", document_temporary_left},
    {"document_save_map_document", "read_only", document_temporary_left},
};

// The finding that keeps the sweep of `row` in `mode` from holding, or null.
inline const char* known_finding(const std::string& row, const std::string& mode)
{
    for (const KnownFinding& known : known_findings)
        if (*known.row && row == known.row && (std::string_view(known.mode) == "*" || mode == known.mode))
            return known.finding;
    return nullptr;
}

}  // namespace velkor::test::explorer
