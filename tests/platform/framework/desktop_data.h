#pragma once
// Real data for the desktop window's tests, written through GDAL in UTM
// zone 33N: a shapefile of 10 x 10 parcels of 10 m (ZONE A/B/C, VALUE), a
// file geodatabase class of wells (points), a GeoPackage class of roads
// (lines) beside multipart lots of two, three and one parts, and a GeoTIFF
// over the same 100 m square.
#include <filesystem>
#include <string>

namespace framework::test {

struct DesktopData {
    std::filesystem::path parcels;  // .shp
    std::filesystem::path wells;  // x.gdb/wells
    std::filesystem::path roads;  // x.gpkg/roads
    std::filesystem::path lots;  // x.gpkg/lots
    std::filesystem::path image;  // .tif
};

DesktopData make_desktop_data(const std::filesystem::path& folder);

}  // namespace framework::test
