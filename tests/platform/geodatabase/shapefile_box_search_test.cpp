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

#include "platform/geodatabase/query_filter.h"
#include "platform/geodatabase/table.h"
#include "tests/platform/geodatabase/workspace_fixture.h"
#include "tests/platform/geometry/geometry_wkt.h"

namespace gdb::test {
namespace {

namespace fs = std::filesystem;
using velkor::test::from_wkt;

// The extent searched: (20 20, 30 30).
const char* const extent_wkt = "POLYGON ((20 20,20 30,30 30,30 20,20 20))";

std::string square(double x, double y, double size)
{
    const std::string x0 = std::to_string(x), y0 = std::to_string(y), x1 = std::to_string(x + size),
                      y1 = std::to_string(y + size);
    return "POLYGON ((" + x0 + " " + y0 + "," + x0 + " " + y1 + "," + x1 + " " + y1 + "," + x1 + " " + y0 + "," + x0 +
        " " + y0 + "))";
}

// Shapes around the extent: an L whose box holds the extent while the shape
// misses it, squares touching its edge and its corner, one just outside,
// one inside ("inside", record 5), and a grid of small squares over all of
// it so that an index has levels. With moved, "inside" lies far away.
void write_shapes(const fs::path& folder, bool moved)
{
    fs::create_directories(folder);
    GDALAllRegister();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
    std::unique_ptr<GDALDataset> dataset(driver->Create(folder.string().c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    ASSERT_TRUE(dataset);
    OGRLayer* layer = dataset->CreateLayer("shapes", nullptr, wkbPolygon, nullptr);
    ASSERT_TRUE(layer);
    OGRFieldDefn label("label", OFTString);
    layer->CreateField(&label);
    const std::pair<const char*, std::string> shapes[] = {
        {"far", square(100, 100, 10)},      {"L", "POLYGON ((15 15,15 35,16 35,16 16,35 16,35 15,15 15))"},
        {"edge", square(30, 22, 5)},        {"corner", square(30, 30, 5)},
        {"outside", square(30.001, 24, 3)}, {"inside", moved ? square(150, 150, 2) : square(22, 22, 2)},
    };
    auto add = [&](const std::string& name, const std::string& wkt) {
        OGRFeature feature(layer->GetLayerDefn());
        feature.SetField("label", name.c_str());
        OGRGeometry* shape = nullptr;
        OGRGeometryFactory::createFromWkt(wkt.c_str(), nullptr, &shape);
        feature.SetGeometryDirectly(shape);
        ASSERT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
    };
    for (const auto& [name, wkt] : shapes)
        add(name, wkt);
    for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 40; ++j)
            add("g" + std::to_string(i) + "_" + std::to_string(j), square(5 * i, 5 * j, 1));
}

void make_qix(const fs::path& folder)
{
    std::unique_ptr<GDALDataset> dataset(GDALDataset::Open(folder.string().c_str(), GDAL_OF_VECTOR | GDAL_OF_UPDATE));
    ASSERT_TRUE(dataset);
    dataset->ExecuteSQL("CREATE SPATIAL INDEX ON shapes", nullptr, nullptr);
    ASSERT_TRUE(fs::exists(folder / "shapes.qix"));
}

// What a full scan through GDAL finds: every record whose box meets the
// extent, edges and corners included.
std::set<std::string> scanned(const fs::path& folder)
{
    std::unique_ptr<GDALDataset> dataset(GDALDataset::Open(folder.string().c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
    std::set<std::string> found;
    OGREnvelope extent;
    extent.MinX = extent.MinY = 20;
    extent.MaxX = extent.MaxY = 30;
    for (auto& feature : dataset->GetLayer(0)) {
        OGREnvelope box;
        feature->GetGeometryRef()->getEnvelope(&box);
        if (box.Intersects(extent))
            found.insert(feature->GetFieldAsString("label"));
    }
    return found;
}

std::set<std::string> searched(const fs::path& folder)
{
    IFeatureClassPtr shapes =
        IFeatureWorkspacePtr(factory_for(Kind::Shapefile)->OpenFromFile(folder.wstring()))->OpenFeatureClass(L"shapes");
    ISpatialFilterPtr filter = new_spatial_filter();
    filter->putref_Geometry(from_wkt(extent_wkt));
    filter->put_SpatialRel(esriSpatialRelEnvelopeIntersects);
    std::set<std::string> found;
    IFeatureCursorPtr cursor = shapes->Search(filter, true);
    const long label = shapes->FindField(L"label");
    for (IFeaturePtr row = cursor->NextFeature(); row; row = cursor->NextFeature()) {
        const std::wstring text = row->Value(label).bstrVal();
        found.insert(std::string(text.begin(), text.end()));
    }
    EXPECT_EQ(shapes->FeatureCount(filter), static_cast<long>(found.size()));
    return found;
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
        const std::set<std::string> full = scanned(folder);
        EXPECT_EQ(full.count("L") + full.count("edge") + full.count("corner") + full.count("inside"), 4u);
        EXPECT_EQ(full.count("outside") + full.count("far"), 0u);
        EXPECT_EQ(searched(folder), full);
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
    EXPECT_EQ(scanned(plain).count("inside"), 1u);
    EXPECT_EQ(searched(plain).count("inside"), 0u);

    // The index of the shapes with "inside" moved away, beside the shapes
    // where it is inside.
    const fs::path moved = dir / "moved", indexed = dir / "indexed";
    write_shapes(moved, true);
    make_qix(moved);
    write_shapes(indexed, false);
    fs::copy_file(moved / "shapes.qix", indexed / "shapes.qix");
    EXPECT_EQ(searched(indexed).count("inside"), 0u);
    EXPECT_EQ(searched(indexed).count("L"), 1u);
}

}  // namespace
}  // namespace gdb::test
