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
inline constexpr const char* gdb_extract_repair_killed =
    "new: Extract Map into a file geodatabase killed once its class points_unfinished stood (steps 125 on of 297), "
    "then the next start's repair killed while it syncs the geodatabase's tables: the next starts leave "
    "points_unfinished for good";

inline constexpr KnownFinding known_findings[] = {
    {"extract_map_file_gdb", "repair_kill", gdb_extract_repair_killed},
};

// The file geodatabase rows take most of the table's time (their repair
// sweeps above all): they run when VELKOR_EXPLORER_GDB=1 (scripts/test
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
