#pragma once
// Shapefiles written through the driver from WKT, and shapes as ISO WKT,
// for the tests of our own shapefile record reading.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <ogr_core.h>

class OGRGeometry;

namespace gdb::test {

// A shapefile `name` of the type with an integer field "id" (1, 2, ...)
// and the shapes (WKT, empty for a null shape), with the layer creation
// options ("SHPT=MULTIPATCH").
void write_shapefile(const std::filesystem::path& folder, const std::string& name, OGRwkbGeometryType type,
                     const std::vector<std::string>& shapes, const std::vector<std::string>& options = {});

// One part of a multipatch record: its type and its points (X Y Z M).
struct PatchPart {
    std::int32_t type = 0;
    std::vector<std::array<double, 4>> points;
};
// A record's parts; none for a null shape.
using PatchRecord = std::vector<PatchPart>;

// A multipatch shapefile `name` written byte by byte, for the part types
// and measures the driver does not write; with_m leaves the measures out.
void write_multipatch_shapefile(const std::filesystem::path& folder, const std::string& name,
                                const std::vector<PatchRecord>& records, bool with_m = true);

// "null" for none.
std::string iso_wkt(const OGRGeometry* shape);

// A line of `vertices` vertices (x from 0, y = x % 7) as WKT.
std::string long_line_wkt(int vertices);

// The shapefile "line": a line of `vertices` vertices between two small ones.
void write_long_line(const std::filesystem::path& folder, int vertices);

}  // namespace gdb::test
