/*
 * Writes 20000 points to a shapefile through GDAL, then cuts the .shp to ever fewer whole records
 * and asks shapefile_file_problem about it each time. Only the .shp is resized, so the files
 * beside it still describe all 20000 shapes. The intact file is asked about first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <ogrsf_frmts.h>

#include "platform/geodatabase/shapefile/shapefile_check.h"
#include "tests/platform/geodatabase/workspace_fixture.h"

namespace gdb::test {
namespace {

namespace fs = std::filesystem;

// More shapes than the index is read in at once, so that the count of
// missing shapes runs across its blocks.
TEST(ShapefileCheck, CountsTheShapesACutShortFileIsMissing)
{
    velkor::test::TempDir dir;
    constexpr int shapes = 20000;
    {
        // The block closes the dataset at its end, so that the files are fully written before they
        // are checked and cut.
        GDALAllRegister();
        GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
        ASSERT_TRUE(driver);
        std::unique_ptr<GDALDataset> dataset(
            driver->Create((dir / "points.shp").string().c_str(), 0, 0, 0, GDT_Unknown, nullptr));
        ASSERT_TRUE(dataset);
        OGRLayer* layer = dataset->CreateLayer("points", nullptr, wkbPoint, nullptr);
        ASSERT_TRUE(layer);
        layer->CreateField(std::make_unique<OGRFieldDefn>("id", OFTInteger).get());
        for (int i = 0; i < shapes; ++i) {
            OGRFeature feature(layer->GetLayerDefn());
            feature.SetField(0, i);
            feature.SetGeometry(std::make_unique<OGRPoint>(i, 0).get());
            ASSERT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
        }
    }
    // The intact file gives an empty text, so what the cases find comes from the cut.
    EXPECT_EQ(shapefile_file_problem(dir.path(), L"points"), L"");

    // A point record takes 28 bytes after the 100 of the header.
    struct Case {
        int kept;
        std::wstring problem;
    };
    const Case cases[] = {
        {shapes - 1, L"1 of its 20000 shapes are missing"},
        {8191, L"11809 of its 20000 shapes are missing"},
        {0, L"20000 of its 20000 shapes are missing"},
    };
    // The cases run from most records kept to fewest, because resize_file would fill a longer file
    // with zeros. Keeping 8191 leaves 100 + 28 * 8191 = 229448 bytes, and 20000 - 8191 = 11809
    // shapes are missing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kept);
        fs::resize_file(dir / "points.shp", 100 + 28 * std::uintmax_t(c.kept));
        const std::wstring problem = shapefile_file_problem(dir.path(), L"points");
        EXPECT_NE(problem.find(L"cut short: " + c.problem), std::wstring::npos) << problem.size();
    }
}

}  // namespace
}  // namespace gdb::test
