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
inline constexpr KnownFinding known_findings[] = {
    {"calculate_area_shapefile", "*", "an in-place run on a shapefile is not undone when it fails or is killed"},
    {"calculate_length_shapefile", "*", "an in-place run on a shapefile is not undone when it fails or is killed"},
    {"add_xyz_shapefile", "*", "an in-place run on a shapefile is not undone when it fails or is killed"},
    {"add_lat_long_shapefile", "*", "an in-place run on a shapefile is not undone when it fails or is killed"},
    {"calculate_area_geopackage", "kill_before", "a GeoPackage class keeps a field its in-place run added when the run is killed"},
    {"calculate_area_geopackage", "kill_after", "a GeoPackage class keeps a field its in-place run added when the run is killed"},
    {"calculate_area_geopackage", "repair_kill", "a GeoPackage class keeps a field its in-place run added when the run is killed"},
    {"calculate_length_geopackage", "kill_before", "a GeoPackage class keeps a field its in-place run added when the run is killed"},
    {"calculate_length_geopackage", "kill_after", "a GeoPackage class keeps a field its in-place run added when the run is killed"},
    {"calculate_length_geopackage", "repair_kill", "a GeoPackage class keeps a field its in-place run added when the run is killed"},
    {"add_xyz_geopackage", "kill_before", "a GeoPackage class keeps a field its in-place run added when the run is killed"},
    {"add_xyz_geopackage", "kill_after", "a GeoPackage class keeps a field its in-place run added when the run is killed"},
    {"add_xyz_geopackage", "repair_kill", "a GeoPackage class keeps a field its in-place run added when the run is killed"},
    {"add_lat_long_geopackage", "kill_before", "a GeoPackage class keeps a field its in-place run added when the run is killed"},
    {"add_lat_long_geopackage", "kill_after", "a GeoPackage class keeps a field its in-place run added when the run is killed"},
    {"add_lat_long_geopackage", "repair_kill", "a GeoPackage class keeps a field its in-place run added when the run is killed"},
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
