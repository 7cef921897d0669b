#pragma once
// Layers of real data for the KML tests, and what GDAL reads back from a
// file: one entry per feature with its name and normalised geometry.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/carto/ilayer.h"
#include "platform/geodatabase/workspace.h"

class OGRGeometry;

namespace velkor::test {

struct NamedShape {
    std::wstring name;
    std::string wkt;  // in longitude and latitude
};

// A GeoPackage "data.gpkg" in the folder with one feature class per list
// (NAME field), stored in the spatial reference of the EPSG code.
IFeatureWorkspacePtr make_layers_data(const std::filesystem::path& folder, int epsg,
                                      const std::map<std::wstring, std::vector<NamedShape>>& classes);

// A group layer named "all" over a feature layer per class, in the given order.
ILayerPtr make_group_layer(IFeatureWorkspace* workspace, const std::vector<std::wstring>& classes);

struct ReadBack {
    std::wstring name;
    std::unique_ptr<OGRGeometry> geometry;
};

// Every feature of every layer of the file, opened with the named driver
// only ("" for any); throws when the file does not open.
std::vector<ReadBack> read_with_gdal(const std::filesystem::path& path, const char* driver,
                                     const char* name_field = "Name");

// True when both geometries have the same normalised vertices, each within
// the tolerance, and the same structure.
bool same_vertices(const OGRGeometry& found, const std::string& expected_wkt, double tolerance,
                   std::string* difference = nullptr);

}  // namespace velkor::test
