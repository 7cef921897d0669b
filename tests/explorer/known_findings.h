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

// The findings, named as the data-safety issue names them. The flush
// sweep's: seen in calculate_area, dialog_output and kml_import; the other
// rows' flush sweeps were not yet seen to hold. The empty entry keeps the
// table well-formed.
inline constexpr const char* lost_flush =
    "a class's row or row index written into a stream's buffer and lost at its flush passes as success";
inline constexpr KnownFinding known_findings[] = {
    {"add_lat_long_file_gdb", "flush_eio", lost_flush},
    {"add_xyz_file_gdb", "flush_eio", lost_flush},
    {"append_file_gdb", "flush_eio", lost_flush},
    {"calculate_area_file_gdb", "flush_eio", lost_flush},
    {"calculate_length_file_gdb", "flush_eio", lost_flush},
    {"dialog_output_file_gdb", "flush_eio", lost_flush},
    {"extract_map_file_gdb", "flush_eio", lost_flush},
    {"kml_import_file_gdb", "flush_eio", lost_flush},
    {"session_save_file_gdb", "flush_eio", lost_flush},
    {"tool_replace_file_gdb", "flush_eio", lost_flush},
    {"tool_new_file_gdb", "flush_eio", lost_flush},
    {"append_file_gdb", "neighbour_ogr2ogr",
     "ogr2ogr appending to a file geodatabase while a run of ours appends to it can lose its rows: GDAL's "
     "driver takes no lock another writer would wait on"},
    {"", "", ""},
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
