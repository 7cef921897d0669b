#include "tests/platform/catalog/catalog_fixture.h"

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <fstream>
#include <functional>

#include "platform/com/path_text.h"

namespace velkor::test {
namespace {

void add_layer(GDALDataset& dataset, const char* name, OGRwkbGeometryType type, char** options = nullptr)
{
    OGRSpatialReference sr;
    sr.importFromEPSG(32633);
    sr.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    OGRLayer* layer = dataset.CreateLayer(name, type == wkbNone ? nullptr : &sr, type, options);
    ASSERT_NE(layer, nullptr) << name;
    OGRFieldDefn field("NAME", OFTString);
    layer->CreateField(&field);
}

}  // namespace

void make_vector(const std::filesystem::path& path, const char* driver_name,
                 const std::function<void(GDALDataset&)>& fill)
{
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(driver_name);
    ASSERT_NE(driver, nullptr) << driver_name;
    GDALDataset* dataset = driver->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr);
    ASSERT_NE(dataset, nullptr) << path;
    fill(*dataset);
    GDALClose(dataset);
}

void make_catalog_fixture(const std::filesystem::path& root)
{
    GDALAllRegister();
    std::filesystem::create_directory(root / "archive");
    make_vector(root / "roads.shp", "ESRI Shapefile", [](GDALDataset& d) { add_layer(d, "roads", wkbLineString); });
    make_vector(root / "owners.dbf", "ESRI Shapefile", [](GDALDataset& d) { add_layer(d, "owners", wkbNone); });
    make_vector(root / "city.gdb", "OpenFileGDB", [](GDALDataset& d) {
        add_layer(d, "parcels", wkbPolygon);
        add_layer(d, "permits", wkbNone);
        char* options[] = {const_cast<char*>("FEATURE_DATASET=utilities"), nullptr};
        add_layer(d, "pipes", wkbLineString, options);
    });
    make_vector(root / "survey.gpkg", "GPKG", [](GDALDataset& d) {
        add_layer(d, "wells", wkbPoint);
        add_layer(d, "visits", wkbNone);
    });
    GDALDriver* tiff = GetGDALDriverManager()->GetDriverByName("GTiff");
    GDALDataset* raster = tiff->Create((root / "elevation.tif").c_str(), 4, 4, 1, GDT_Byte, nullptr);
    ASSERT_NE(raster, nullptr);
    GDALClose(raster);
    std::ofstream(root / "notes.txt") << "not a dataset\n";
}

std::wstring CatalogFixture::path(const std::string& relative) const
{
    return com::path_text(relative.empty() ? folder.path() : folder.path() / relative);
}

}  // namespace velkor::test
