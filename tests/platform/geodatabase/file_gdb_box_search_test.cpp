// Extent searches by box on file geodatabase lines and polygons go through
// the .spx, searching an extent widened by the largest shape's size, and
// find exactly what a full scan finds; without a readable .spx they read
// every row.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include <gdal.h>
#include <ogrsf_frmts.h>

#include "platform/geodatabase/file_gdb_shape_bound.h"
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

std::string ring(double x, double y, double size)
{
    const std::string x0 = std::to_string(x), y0 = std::to_string(y), x1 = std::to_string(x + size),
                      y1 = std::to_string(y + size);
    return "(" + x0 + " " + y0 + "," + x0 + " " + y1 + "," + x1 + " " + y1 + "," + x1 + " " + y0 + "," + x0 + " " +
        y0 + ")";
}

std::string square(bool lines, double x, double y, double size)
{
    return lines ? "LINESTRING " + ring(x, y, size) : "POLYGON (" + ring(x, y, size) + ")";
}

// Shapes around the extent: an L whose box holds the extent while the shape
// misses it, squares touching its edge and its corner, one just outside,
// one inside (row 6), and a grid of small squares over all of it, enough
// for an index of two levels. With moved, "inside" lies far away.
fs::path write_shapes(const fs::path& gdb, bool lines, bool moved)
{
    GDALAllRegister();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("OpenFileGDB");
    std::unique_ptr<GDALDataset> dataset(driver->Create(gdb.string().c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    EXPECT_TRUE(dataset);
    OGRLayer* layer = dataset->CreateLayer("shapes", nullptr, lines ? wkbLineString : wkbPolygon, nullptr);
    EXPECT_TRUE(layer);
    OGRFieldDefn label("label", OFTString);
    EXPECT_EQ(layer->CreateField(&label), OGRERR_NONE);
    const std::string l_shape = lines ? "LINESTRING (15 35,15 15,35 15)"
                                      : "POLYGON ((15 15,15 35,16 35,16 16,35 16,35 15,15 15))";
    const std::pair<const char*, std::string> shapes[] = {
        {"far", square(lines, 100, 100, 10)},
        {"L", l_shape},
        {"edge", square(lines, 30, 22, 5)},
        {"corner", square(lines, 30, 30, 5)},
        {"outside", square(lines, 30.001, 24, 3)},
        {"inside", moved ? square(lines, 150, 150, 2) : square(lines, 22, 22, 2)},
    };
    auto add = [&](const std::string& name, const std::string& wkt) {
        OGRFeature feature(layer->GetLayerDefn());
        feature.SetField("label", name.c_str());
        OGRGeometry* shape = nullptr;
        OGRGeometryFactory::createFromWkt(wkt.c_str(), nullptr, &shape);
        feature.SetGeometryDirectly(shape);
        EXPECT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
    };
    for (const auto& [name, wkt] : shapes)
        add(name, wkt);
    for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 40; ++j)
            add("g" + std::to_string(i) + "_" + std::to_string(j), square(lines, 5 * i, 5 * j, 1));
    dataset.reset();
    // The first class of a new geodatabase.
    const fs::path table = gdb / "a00000009.gdbtable";
    EXPECT_TRUE(fs::exists(table));
    EXPECT_TRUE(fs::exists(gdb / "a00000009.spx"));
    return table;
}

// What a full scan through GDAL finds: every row whose box meets the
// extent, edges and corners included.
std::set<std::string> scanned(const fs::path& gdb)
{
    std::unique_ptr<GDALDataset> dataset(GDALDataset::Open(gdb.string().c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
    std::set<std::string> found;
    OGREnvelope extent;
    extent.MinX = extent.MinY = 20;
    extent.MaxX = extent.MaxY = 30;
    for (auto& feature : dataset->GetLayerByName("shapes")) {
        OGREnvelope box;
        feature->GetGeometryRef()->getEnvelope(&box);
        if (box.Intersects(extent))
            found.insert(feature->GetFieldAsString("label"));
    }
    return found;
}

std::set<std::string> searched(const fs::path& gdb, const std::string& where = "")
{
    IFeatureClassPtr shapes =
        IFeatureWorkspacePtr(factory_for(Kind::FileGdb)->OpenFromFile(gdb.wstring()))->OpenFeatureClass(L"shapes");
    ISpatialFilterPtr filter = new_spatial_filter();
    filter->putref_Geometry(from_wkt(extent_wkt));
    filter->put_SpatialRel(esriSpatialRelEnvelopeIntersects);
    filter->put_WhereClause(std::wstring(where.begin(), where.end()));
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

TEST(FileGdbBoxSearch, FindsWhatAFullScanFinds)
{
    velkor::test::TempDir dir;
    for (const bool lines : {true, false}) {
        SCOPED_TRACE(lines ? "lines" : "polygons");
        const fs::path gdb = dir / (lines ? "lines.gdb" : "polygons.gdb");
        const fs::path table = write_shapes(gdb, lines, false);
        const std::optional<double> bound = file_gdb_shape_size_bound(table);
        ASSERT_TRUE(bound);
        EXPECT_GE(*bound, 20.0);  // the L's box
        const std::set<std::string> full = scanned(gdb);
        EXPECT_EQ(full.count("L") + full.count("edge") + full.count("corner") + full.count("inside"), 4u);
        EXPECT_EQ(full.count("outside") + full.count("far"), 0u);
        EXPECT_EQ(searched(gdb), full);
        // The where clause narrows the same rows.
        EXPECT_EQ(searched(gdb, "label IN ('L', 'edge', 'far')"), (std::set<std::string>{"L", "edge"}));
    }
}

// An index that disagrees with the shapes shows that the search went
// through it; without a readable index every row is read.
TEST(FileGdbBoxSearch, GoesThroughTheIndexAndReadsEveryRowWithoutOne)
{
    velkor::test::TempDir dir;
    for (const bool lines : {true, false}) {
        SCOPED_TRACE(lines ? "lines" : "polygons");
        const fs::path moved = dir / (lines ? "moved_lines.gdb" : "moved_polygons.gdb");
        write_shapes(moved, lines, true);
        const fs::path gdb = dir / (lines ? "lines.gdb" : "polygons.gdb");
        const fs::path table = write_shapes(gdb, lines, false);
        const fs::path spx = gdb / "a00000009.spx";
        const std::set<std::string> full = scanned(gdb);
        ASSERT_EQ(full.count("inside"), 1u);

        fs::copy_file(spx, dir / "spx");
        fs::copy_file(moved / "a00000009.spx", spx, fs::copy_options::overwrite_existing);
        std::set<std::string> through_moved = searched(gdb);
        EXPECT_EQ(through_moved.count("inside"), 0u);
        EXPECT_EQ(through_moved.count("L"), 1u);

        // Cut short, or gone: every row is read.
        fs::copy_file(dir / "spx", spx, fs::copy_options::overwrite_existing);
        fs::resize_file(spx, fs::file_size(spx) / 2);
        EXPECT_FALSE(file_gdb_shape_size_bound(table));
        EXPECT_EQ(searched(gdb), full);
        fs::remove(spx);
        EXPECT_FALSE(file_gdb_shape_size_bound(table));
        EXPECT_EQ(searched(gdb), full);
        fs::remove(dir / "spx");
    }
}

}  // namespace
}  // namespace gdb::test
