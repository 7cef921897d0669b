#pragma once
// Small datasets with features for the catalog's tests, made through GDAL:
// roads.shp (2 lines), city.gdb with parcels (4 polygons), permits (a
// table of 3 rows) and the feature dataset "utilities" holding pipes (3
// lines), and survey.gpkg with wells (5 points).
#include <filesystem>

namespace velkor::test {

void make_catalog_data(const std::filesystem::path& folder);

// Rows of a class as GDAL counts them ("<gdb>", "pipes").
long long gdal_row_count(const std::filesystem::path& dataset, const char* layer);

}  // namespace velkor::test
