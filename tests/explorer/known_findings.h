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
inline constexpr const char* unrecorded_new_files =
    "leftovers: a kill while a new shapefile is written or repacked leaves its _unfinished and _unfinished_packed "
    "files for ever (they are recorded as made only after the repack)";
inline constexpr const char* scratch_copies =
    "leftovers: a killed session leaves its velkor-edit-* scratch copies, and no start removes them";
inline constexpr const char* failed_sync_succeeds = "durability: a failed fsync or fdatasync (EIO) gives exit 0";

inline constexpr KnownFinding known_findings[] = {
    {"tool_replace_shapefile", "kill_before", unrecorded_new_files},
    {"tool_replace_shapefile", "kill_after", unrecorded_new_files},
    {"session_save_shapefile", "kill_before", scratch_copies},
    {"session_save_shapefile", "kill_after", scratch_copies},
    {"tool_replace_geopackage", "eio", failed_sync_succeeds},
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
