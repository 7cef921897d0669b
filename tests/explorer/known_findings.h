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
inline constexpr const char* gdb_unfinished_repair_killed =
    "new: a run into a file geodatabase killed while its new class is X_unfinished (tool_new and tool_replace "
    "after step 140, tool_replace after 240, dialog_output after 152 and 190, kml_import after 156 and 194, "
    "extract_map after 138): the next start's repair (velkorgp list), deleting X_unfinished, killed at any step "
    "from the sync of the first table file to the write of .velkor_edit_record (27 steps, 31 for kml_import), "
    "leaves X_unfinished after the starts that follow";

inline constexpr KnownFinding known_findings[] = {
    {"tool_replace_file_gdb", "repair_kill", gdb_unfinished_repair_killed},
    {"tool_new_file_gdb", "repair_kill", gdb_unfinished_repair_killed},
    {"dialog_output_file_gdb", "repair_kill", gdb_unfinished_repair_killed},
    {"kml_import_file_gdb", "repair_kill", gdb_unfinished_repair_killed},
    {"extract_map_file_gdb", "repair_kill", gdb_unfinished_repair_killed},
};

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
    for (const KnownFinding& known : known_findings)
        if (*known.row && row == known.row && (std::string_view(known.mode) == "*" || mode == known.mode))
            return known.finding;
    return nullptr;
}

}  // namespace velkor::test::explorer
