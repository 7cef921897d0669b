// Features added by the direct write store what OGR's CreateFeature stores,
// curves and measures included.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include "platform/geodatabase/feature_create.h"
#include "tests/support/temp_dir.h"

namespace velkor::test {
namespace {

// The whole content as raw bytes, with no newline translation. A file that cannot be opened gives
// an empty string, not an error, so callers have to check for emptiness themselves.
std::string bytes_of(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The files of a layer of one field, written through add.
std::string written(const std::filesystem::path& folder, const char* driver, const char* extension,
                    OGRwkbGeometryType type, const std::vector<std::string>& wkts,
                    const std::function<OGRErr(OGRLayer&, OGRFeature&)>& add)
{
    GDALAllRegister();
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / (std::string("shapes.") + extension);
    {
        // The dataset lives only inside this block. Closing it is what makes the driver finish its
        // files, so they are read back only after the block ends.
        std::unique_ptr<GDALDataset> dataset(
            GetGDALDriverManager()->GetDriverByName(driver)->Create(file.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
        OGRLayer* layer = dataset->CreateLayer("shapes", nullptr, type, nullptr);
        OGRFieldDefn name("name", OFTString);
        layer->CreateField(&name);
        for (const std::string& wkt : wkts) {
            OGRFeature feature(layer->GetLayerDefn());
            // The attribute holds the shape's own WKT, so the rows differ in the table part as
            // well as in the geometry.
            feature.SetField("name", wkt.c_str());
            OGRGeometry* shape = nullptr;
            OGRGeometryFactory::createFromWkt(wkt.c_str(), nullptr, &shape);
            // The feature takes ownership of the shape here, so nothing deletes it by hand.
            feature.SetGeometryDirectly(shape);
            EXPECT_EQ(add(*layer, feature), OGRERR_NONE);
        }
    }
    std::string all;
    // A shapefile spreads one layer over several files, and these three are joined in a fixed
    // order. GeoJSON has none of them, so the string stays empty and the single file is read
    // instead.
    for (const char* part : {".shp", ".shx", ".dbf"})
        if (std::filesystem::exists(folder / (std::string("shapes") + part)))
            all += bytes_of(folder / (std::string("shapes") + part));
    return all.empty() ? bytes_of(file) : all;
}

TEST(FeatureCreate, StoresWhatCreateFeatureStores)
{
    const std::vector<std::string> linear = {"POLYGON ((0 0,0 1,1 1,1 0,0 0))",
                                             "MULTIPOLYGON (((0 0,0 1,1 1,0 0)),((5 5,5 6,6 6,5 5)))"};
    const std::vector<std::string> curved = {"CURVEPOLYGON (CIRCULARSTRING (0 0,1 1,2 0,1 -1,0 0))",
                                             "POLYGON ((0 0,0 1,1 1,1 0,0 0))"};
    const std::vector<std::string> measured = {"POLYGON M ((0 0 1,0 1 2,1 1 3,1 0 4,0 0 1))"};
    struct Case {
        const char* driver;
        const char* extension;
        OGRwkbGeometryType type;
        const std::vector<std::string>& wkts;
    };
    // Some shapes do not match the declared layer type: curves and a POLYGON M both go into plain
    // wkbPolygon layers. Any conversion CreateFeature makes there has to be matched too.
    const Case cases[] = {
        {"ESRI Shapefile", "shp", wkbPolygon, linear},   {"ESRI Shapefile", "shp", wkbPolygon, curved},
        {"ESRI Shapefile", "shp", wkbPolygonM, measured}, {"ESRI Shapefile", "shp", wkbPolygon, measured},
        {"GeoJSON", "geojson", wkbPolygon, curved},        {"GeoJSON", "geojson", wkbPolygon, measured},
    };
    TempDir folder;
    int n = 0;
    for (const Case& c : cases) {
        // The first WKT tells apart cases that share a driver and a layer type.
        SCOPED_TRACE(std::string(c.driver) + " " + OGRGeometryTypeToName(c.type) + " " + c.wkts.front());
        // Each writing gets a folder of its own because the file name is always the same: the
        // first case uses folders 0 and 1, the second 2 and 3.
        const std::string direct = written(folder / std::to_string(n++), c.driver, c.extension, c.type, c.wkts,
                                           [](OGRLayer& layer, OGRFeature& f) { return gdb::create_feature(layer, f); });
        const std::string through_ogr = written(folder / std::to_string(n++), c.driver, c.extension, c.type, c.wkts,
                                                [](OGRLayer& layer, OGRFeature& f) { return layer.CreateFeature(&f); });
        // Two empty strings would compare equal, so this must hold before the comparison means
        // anything.
        ASSERT_FALSE(direct.empty());
        EXPECT_EQ(direct, through_ogr);
    }
}

}  // namespace
}  // namespace velkor::test
