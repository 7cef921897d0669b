/*
 * Builds the datasets on disk through GDAL and counts their rows again, also through GDAL, so that
 * tests can compare what a window shows or changes with what the files hold. make_catalog_data
 * creates three containers and fills each through add_layer inside the callback that receives the
 * open dataset. gdal_row_count opens the dataset afresh on each call and closes it before
 * returning.
 */
#include "tests/catalog/catalog_data.h"

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <gtest/gtest.h>

#include <vector>

#include "tests/platform/catalog/catalog_fixture.h"

namespace velkor::test {
namespace {

void add_layer(GDALDataset& dataset, const char* name, OGRwkbGeometryType type, const std::vector<const char*>& wkts,
               const char* feature_dataset = nullptr)
{
    OGRSpatialReference sr;
    sr.importFromEPSG(32633);
    sr.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    std::vector<char*> options;
    std::string fd_option;
    if (feature_dataset) {
        // The option list holds a bare pointer into fd_option, which is therefore declared outside
        // this block and lives until CreateLayer has read it.
        fd_option = std::string("FEATURE_DATASET=") + feature_dataset;
        options.push_back(fd_option.data());
    }
    // GDAL finds the end of an option list by its null entry, so it is needed with no options too.
    options.push_back(nullptr);
    OGRLayer* layer = dataset.CreateLayer(name, type == wkbNone ? nullptr : &sr, type, options.data());
    ASSERT_NE(layer, nullptr) << name;
    OGRFieldDefn field("NAME", OFTString);
    layer->CreateField(&field);
    int n = 0;
    for (const char* wkt : wkts) {
        OGRFeature feature(layer->GetLayerDefn());
        // Names count from 1 within a layer: wells1 to wells5.
        feature.SetField("NAME", (std::string(name) + std::to_string(++n)).c_str());
        if (type != wkbNone) {
            OGRGeometry* geometry = nullptr;
            OGRGeometryFactory::createFromWkt(wkt, nullptr, &geometry);
            // The feature takes ownership of the geometry here, so it is not freed separately.
            feature.SetGeometryDirectly(geometry);
        }
        ASSERT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
    }
}

}  // namespace

void make_catalog_data(const std::filesystem::path& folder)
{
    GDALAllRegister();
    std::filesystem::create_directories(folder);
    make_vector(folder / "roads.shp", "ESRI Shapefile", [](GDALDataset& d) {
        add_layer(d, "roads", wkbLineString, {"LINESTRING (0 0,100 100)", "LINESTRING (0 100,100 0)"});
    });
    make_vector(folder / "city.gdb", "OpenFileGDB", [](GDALDataset& d) {
        add_layer(d, "parcels", wkbPolygon,
                  {"POLYGON ((0 0,0 40,40 40,40 0,0 0))", "POLYGON ((50 0,50 40,90 40,90 0,50 0))",
                   "POLYGON ((0 50,0 90,40 90,40 50,0 50))", "POLYGON ((50 50,50 90,90 90,90 50,50 50))"});
        add_layer(d, "permits", wkbNone, {"", "", ""});
        add_layer(d, "pipes", wkbLineString,
                  {"LINESTRING (5 5,95 5)", "LINESTRING (5 45,95 45)", "LINESTRING (5 85,95 85)"}, "utilities");
    });
    make_vector(folder / "survey.gpkg", "GPKG", [](GDALDataset& d) {
        add_layer(d, "wells", wkbPoint,
                  {"POINT (10 10)", "POINT (30 60)", "POINT (50 20)", "POINT (70 80)", "POINT (90 40)"});
    });
}

// The result is -1 both when the dataset does not open and when it has no such layer, which keeps
// a missing class apart from an empty one, whose count is 0.
long long gdal_row_count(const std::filesystem::path& dataset, const char* layer_name)
{
    GDALAllRegister();
    GDALDataset* opened = GDALDataset::Open(dataset.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY);
    if (!opened)
        return -1;
    OGRLayer* layer = opened->GetLayerByName(layer_name);
    // The layer belongs to the dataset, so its rows are counted before GDALClose.
    const long long count = layer ? layer->GetFeatureCount() : -1;
    GDALClose(opened);
    return count;
}

}  // namespace velkor::test
