// Extent searches on a shapefile read only the records whose boxes may meet
// the extent, through its .qix when it has one, else through the boxes in
// the .shp's record headers; they find exactly what a full scan finds.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include <gdal.h>
#include <ogrsf_frmts.h>

#include "tests/platform/geodatabase/box_search_fixture.h"

namespace gdb::test {
namespace {

namespace fs = std::filesystem;

// The shapes around the extent in a new shapefile.
void write_shapes(const fs::path& folder, bool moved)
{
    fs::create_directories(folder);
    GDALAllRegister();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
    std::unique_ptr<GDALDataset> dataset(driver->Create(folder.string().c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    ASSERT_TRUE(dataset);
    OGRLayer* layer = dataset->CreateLayer("shapes", nullptr, wkbPolygon, nullptr);
    ASSERT_TRUE(layer);
    add_shapes_around_extent(*layer, false, moved);
}

void make_qix(const fs::path& folder)
{
    std::unique_ptr<GDALDataset> dataset(GDALDataset::Open(folder.string().c_str(), GDAL_OF_VECTOR | GDAL_OF_UPDATE));
    ASSERT_TRUE(dataset);
    dataset->ExecuteSQL("CREATE SPATIAL INDEX ON shapes", nullptr, nullptr);
    ASSERT_TRUE(fs::exists(folder / "shapes.qix"));
}

// Writes another box into the header of record `record` of the .shp.
void put_record_box(const fs::path& folder, int record, double min_x, double min_y, double max_x, double max_y)
{
    std::fstream shx(folder / "shapes.shx", std::ios::in | std::ios::binary);
    shx.seekg(100 + 8 * record);
    unsigned char entry[4];
    shx.read(reinterpret_cast<char*>(entry), 4);
    const std::uint32_t words = std::uint32_t{entry[0]} << 24 | entry[1] << 16 | entry[2] << 8 | entry[3];
    std::fstream shp(folder / "shapes.shp", std::ios::in | std::ios::out | std::ios::binary);
    shp.seekp(2 * static_cast<std::streamoff>(words) + 8 + 4);
    for (const double value : {min_x, min_y, max_x, max_y})
        shp.write(reinterpret_cast<const char*>(&value), sizeof value);  // little-endian, as the format wants
}

TEST(ShapefileBoxSearch, FindsWhatAFullScanFinds)
{
    velkor::test::TempDir dir;
    for (const bool qix : {false, true}) {
        SCOPED_TRACE(qix);
        const fs::path folder = dir / (qix ? "qix" : "plain");
        write_shapes(folder, false);
        if (qix)
            make_qix(folder);
        const std::set<std::string> full = labels_meeting_extent(folder);
        EXPECT_EQ(full.count("L") + full.count("edge") + full.count("corner") + full.count("inside"), 4u);
        EXPECT_EQ(full.count("outside") + full.count("far"), 0u);
        EXPECT_EQ(labels_searched(Kind::Shapefile, folder), full);
    }
}

// Boxes that disagree with the shapes show which way the records were read:
// the .shp's record headers without an index, the index where there is one.
TEST(ShapefileBoxSearch, ReadsOnlyTheRecordsTheBoxesName)
{
    velkor::test::TempDir dir;
    const fs::path plain = dir / "plain";
    write_shapes(plain, false);
    put_record_box(plain, 5, 150, 150, 152, 152);
    EXPECT_EQ(labels_meeting_extent(plain).count("inside"), 1u);
    EXPECT_EQ(labels_searched(Kind::Shapefile, plain).count("inside"), 0u);

    // The index of the shapes with "inside" moved away, beside the shapes
    // where it is inside.
    const fs::path moved = dir / "moved", indexed = dir / "indexed";
    write_shapes(moved, true);
    make_qix(moved);
    write_shapes(indexed, false);
    fs::copy_file(moved / "shapes.qix", indexed / "shapes.qix");
    EXPECT_EQ(labels_searched(Kind::Shapefile, indexed).count("inside"), 0u);
    EXPECT_EQ(labels_searched(Kind::Shapefile, indexed).count("L"), 1u);
}

}  // namespace
}  // namespace gdb::test
