#pragma once
// The checks of the tool table: each reads a tool's output and the corpus
// layers it came from with GDAL and holds the output to what GEOS measures.
#include "tests/host/corpus_tools/tool_run.h"

namespace corpus_tools::test {

using ToolCheck = void (*)(const ToolRun& run);

// Feature conversions (conversion_checks.cpp).
void check_county_centroids(const ToolRun& run);
void check_county_vertices(const ToolRun& run);
void check_border_points_every_50_km(const ToolRun& run);
void check_ten_points_on_each_border(const ToolRun& run);
void check_county_single_parts(const ToolRun& run);
void check_county_outlines(const ToolRun& run);
void check_border_segments(const ToolRun& run);
void check_smoothed_borders(const ToolRun& run);

// Shapes made from many (aggregate_checks.cpp).
void check_hulls_by_county_name(const ToolRun& run);
void check_hull_of_states_and_centroids(const ToolRun& run);
void check_polygon_around_centroids(const ToolRun& run);
void check_polyline_through_centroids(const ToolRun& run);
void check_crossing_border_refused(const ToolRun& run);
void check_states_rebuilt_from_borders(const ToolRun& run);

// Overlays (overlay_checks.cpp).
void check_counties_identity_states(const ToolRun& run);
void check_counties_erased_by_states(const ToolRun& run);
void check_counties_updated_by_states(const ToolRun& run);

// Table operations, appends and new workspaces (table_checks.cpp).
void check_county_areas(const ToolRun& run);
void check_border_lengths(const ToolRun& run);
void check_county_xy(const ToolRun& run);
void check_country_lat_long(const ToolRun& run);
void check_county_names_text(const ToolRun& run);
void check_states_appended_to_counties(const ToolRun& run);
void check_new_file_gdb(const ToolRun& run);
void check_new_personal_gdb(const ToolRun& run);

}  // namespace corpus_tools::test
