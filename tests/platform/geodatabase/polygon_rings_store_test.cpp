// Rings read straight from stored rows, into one list reused row after
// row, are those of each row's shape copy.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <iomanip>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include "platform/com/com_error.h"

#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/polygon_rings_store.h"
#include "platform/geodatabase/geopackage/stored_polygons.h"
#include "platform/geometry/geometry_base.h"
#include "platform/geometry/polycurve_base.h"
#include "tests/platform/geodatabase/workspace_fixture.h"
#include "tests/platform/geometry/geometry_wkt.h"
#include "tests/support/temp_dir.h"

namespace gdb::test {
namespace {

// What a caller does with the rings between rows.
void use_rings(std::vector<geometry::PathData>& rings)
{
    // Changes everything a reused list could carry over: the order of the vertices, a z and an m.
    // A reader that failed to reset them would fail expect_rings_of on the next row. Each ring
    // must have a vertex, as front and back need one.
    for (geometry::PathData& ring : rings) {
        ring.reverse();
        ring.vertices.front().z = 7.0;
        ring.vertices.back().m = 3.0;
    }
}

// Compares the rings with the parts of the copy in order and without tolerance. A failed ASSERT
// leaves only this helper; the test that called it goes on with its next row.
void expect_rings_of(const std::vector<geometry::PathData>& rings, IGeometry* copy)
{
    const auto* polygon = geometry::implementation_of(copy, L"shape").as_polycurve();
    ASSERT_TRUE(polygon);
    // The sizes must agree before the loops index both lists by the same number.
    ASSERT_EQ(rings.size(), polygon->part_count());
    for (std::size_t i = 0; i < rings.size(); ++i) {
        const auto& expected = polygon->part(i).vertices;
        ASSERT_EQ(rings[i].vertices.size(), expected.size()) << i;
        EXPECT_TRUE(rings[i].shapes.empty());
        for (std::size_t k = 0; k < expected.size(); ++k) {
            EXPECT_EQ(rings[i].vertices[k].x, expected[k].x);
            EXPECT_EQ(rings[i].vertices[k].y, expected[k].y);
            // NaN stands for no value here. The 7 and 3 that use_rings writes would show up at
            // this point if they were left in the list.
            EXPECT_TRUE(std::isnan(rings[i].vertices[k].z) && std::isnan(rings[i].vertices[k].m));
        }
    }
}

class PolygonRingsStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        workspace_ = create_workspace(Kind::GeoPackage, folder_.path());
        polygons_ = create_feature_class(workspace_, L"parcels", esriGeometryPolygon);
        for (const std::string& wkt : rows_) {
            IFeaturePtr feature = polygons_->CreateFeature();
            feature->putref_Shape(velkor::test::from_wkt(wkt));
            feature->Store();
        }
    }

    // More rings, then fewer, then a hole, then more again.
    const std::vector<std::string> rows_ = {
        "MULTIPOLYGON (((0 0,0 1,1 1,1 0,0 0)),((5 5,5 6,6 6,5 5)),((8 8,8 9.5,9 9,8 8)))",
        "POLYGON ((0 0,0 10,10 10,10 0,0 0))",
        "POLYGON ((0 0,0 10,10 10,10 0,0 0),(2 2,4 2,4 4,2 4,2 2))",
        "MULTIPOLYGON (((0 0,0 1,1 1,1 0,0 0)),((20 20,20 30,30 30,30 20,20 20),(22 22,24 22,24 24,22 24,22 22)))",
    };
    // Declared first, so it is destroyed last: the class and the workspace are released before
    // their folder goes.
    velkor::test::TempDir folder_;
    IFeatureWorkspacePtr workspace_;
    IFeatureClassPtr polygons_;
};

TEST_F(PolygonRingsStore, EachRowGivesItsShapeCopysRingsInAReusedList)
{
    // One list for all rows. The rows have 3, 1, 2 and 3 rings, so it has to shrink and grow again
    // without keeping a ring of the row before.
    std::vector<geometry::PathData> rings;
    std::size_t read = 0;
    IFeatureCursorPtr cursor = polygons_->Search(nullptr, false);
    for (IFeaturePtr row = cursor->NextFeature(); row; row = cursor->NextFeature()) {
        SCOPED_TRACE(read);
        ASSERT_TRUE(stored_polygon_rings(row, rings));
        expect_rings_of(rings, row->ShapeCopy());
        // Only after the comparison, as it spoils the rings for the next read.
        use_rings(rings);
        ++read;
    }
    // Without this count, a cursor that returned nothing would pass.
    EXPECT_EQ(read, rows_.size());
}

TEST_F(PolygonRingsStore, TheStoredBlobsOfEveryRowGiveItsShapeCopysRings)
{
    std::size_t read = 0;
    ASSERT_TRUE(read_stored_polygons(
        ITablePtr(polygons_), nullptr,
        [&](GIntBig id, std::vector<geometry::PathData>& rings) {
            SCOPED_TRACE(id);
            // The row is fetched by the id handed over with the rings, so the check does not
            // depend on the order in which the blobs arrive.
            expect_rings_of(rings, polygons_->GetFeature(static_cast<long long>(id))->ShapeCopy());
            use_rings(rings);
            ++read;
        },
        [] {}));
    EXPECT_EQ(read, rows_.size());
}

// The points must already repeat the first one at the end; nothing here closes the ring.
geometry::PathData ring_of(const std::vector<std::pair<double, double>>& points)
{
    geometry::PathData ring;
    for (const auto& [x, y] : points)
        ring.append_vertex(geometry::Vertex{x, y});
    return ring;
}

// The shapes of a shapefile as WKT, read by GDAL.
std::vector<std::string> shapefile_wkt(const std::filesystem::path& file)
{
    std::vector<std::string> shapes;
    GDALDatasetUniquePtr dataset(GDALDataset::Open(file.string().c_str(), GDAL_OF_VECTOR));
    // An ASSERT cannot be used in a function that returns a value, so the failure is recorded here
    // and the empty list returned below.
    EXPECT_TRUE(dataset) << file;
    if (!dataset)
        return shapes;
    for (auto& feature : *dataset->GetLayer(0)) {
        const OGRGeometry* shape = feature->GetGeometryRef();
        // A row without a shape still adds an entry, so the list keeps one entry per row.
        shapes.push_back(shape ? shape->exportToWkt() : "none");
    }
    return shapes;
}

TEST(PolygonRingsPut, RingsPutIntoAShapefileAreTurnedThereAndTheirCoordinatesChecked)
{
    // A counter-clockwise shell with a clockwise hole, which a shapefile
    // keeps the other way round; a ring with a coordinate that is no
    // number; the first shape again. The buffer's polygon from the row
    // before is refilled from the second row on.
    const geometry::PathData shell = ring_of({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
    // Runs up from (2, 2) and then right, which is clockwise; the shell runs right and then up,
    // which is counter-clockwise.
    const geometry::PathData hole = ring_of({{2, 2}, {2, 4}, {4, 4}, {4, 2}, {2, 2}});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const geometry::PathData broken = ring_of({{0, 0}, {0, 10}, {nan, 10}, {10, 0}, {0, 0}});
    velkor::test::TempDir folder;
    {
        IFeatureWorkspacePtr workspace = create_workspace(Kind::Shapefile, folder.path());
        IFeatureClassPtr polygons = create_feature_class(workspace, L"parcels", esriGeometryPolygon);
        IFeatureCursorPtr cursor = polygons->Insert(true);
        IFeatureBufferPtr buffer = polygons->CreateFeatureBuffer();
        for (int row = 0; row < 2; ++row) {
            ASSERT_TRUE(put_polygon_rings(buffer, {&shell, &hole}));
            cursor->InsertFeature(buffer);
        }
        // Putting the rings succeeds even with the NaN; the refusal comes when the row is
        // inserted.
        ASSERT_TRUE(put_polygon_rings(buffer, {&broken}));
        EXPECT_THROW(cursor->InsertFeature(buffer), _com_error);
        // Puts good rings into the same buffer and cursor after the refusal, to show that both can
        // still be used.
        ASSERT_TRUE(put_polygon_rings(buffer, {&shell, &hole}));
        cursor->InsertFeature(buffer);
        cursor->Flush();
    }
    std::filesystem::path file;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path()))
        if (entry.path().filename() == "parcels.shp")
            file = entry.path();
    // Both rings start at the same point as before but run the other way: the shell now goes to
    // (0, 10) first, the hole to (4, 2).
    const std::string turned = "POLYGON ((0 0,0 10,10 10,10 0,0 0),(2 2,4 2,4 4,2 4,2 2))";
    // Two rows from the loop and one after the refusal make three; the refused row must leave no
    // record.
    EXPECT_EQ(shapefile_wkt(file), std::vector<std::string>(3, turned));
}

// A sliver an overlay of real boundaries leaves: 190 km long, 0.00003 m²
// (clockwise), far from the origin of its projection.
const std::vector<std::pair<double, double>> sliver = {{-1674558.5992198347, 2484702.0124213682},
                                                       {-1715762.0899050834, 2301532.2700860063},
                                                       {-1671424.4527151943, 2498634.8321448639},
                                                       {-1674558.5992198347, 2484702.0124213682}};

TEST(PolygonRingsPut, ASliverKeepsItsTurnInAShapefile)
{
    // Stored as a second polygon beside a square, and put as the hole of a
    // square around it: GDAL reads each back as what it was.
    velkor::test::TempDir folder;
    {
        IFeatureWorkspacePtr workspace = create_workspace(Kind::Shapefile, folder.path());
        IFeatureClassPtr polygons = create_feature_class(workspace, L"parcels", esriGeometryPolygon);
        std::ostringstream wkt;
        // Seventeen significant digits bring a double back unchanged from text. With an area this
        // small, rounded coordinates could turn the sliver the other way.
        wkt << std::setprecision(17) << "MULTIPOLYGON (((0 0,0 1,1 1,1 0,0 0)),((" << sliver[0].first << " "
            << sliver[0].second;
        for (std::size_t i = 1; i < sliver.size(); ++i)
            wkt << "," << sliver[i].first << " " << sliver[i].second;
        // Closes the sliver's ring, its polygon and the multipolygon.
        wkt << ")))";
        IFeaturePtr feature = polygons->CreateFeature();
        feature->putref_Shape(velkor::test::from_wkt(wkt.str()));
        feature->Store();
        IFeatureCursorPtr cursor = polygons->Insert(true);
        IFeatureBufferPtr buffer = polygons->CreateFeatureBuffer();
        const geometry::PathData shell = ring_of(
            {{-1800000, 2200000}, {-1800000, 2600000}, {-1600000, 2600000}, {-1600000, 2200000}, {-1800000, 2200000}});
        geometry::PathData hole = ring_of(sliver);
        // The sliver and the shell both run clockwise, so the hole is reversed to run against its
        // shell. ring_of made a copy, so the shared list stays as it is.
        hole.reverse();
        ASSERT_TRUE(put_polygon_rings(buffer, {&shell, &hole}));
        cursor->InsertFeature(buffer);
        cursor->Flush();
    }
    // Opened only after the block above has released the cursor, the buffer and the workspace.
    GDALDatasetUniquePtr dataset(GDALDataset::Open((folder.path() / "data" / "parcels.shp").c_str(), GDAL_OF_VECTOR));
    ASSERT_TRUE(dataset);
    std::vector<std::string> kinds;
    for (auto& feature : *dataset->GetLayer(0)) {
        const OGRGeometry* shape = feature->GetGeometryRef();
        ASSERT_TRUE(shape);
        EXPECT_TRUE(shape->IsValid()) << shape->exportToWkt();
        // The polygon layer can return either a polygon or a multipolygon, so the type is checked
        // before the cast. wkbFlatten drops the Z and M flags from the type first.
        const OGRPolygon* first = wkbFlatten(shape->getGeometryType()) == wkbPolygon
            ? shape->toPolygon()
            : shape->toMultiPolygon()->getGeometryRef(0);
        kinds.push_back(std::string(shape->getGeometryName()) + " of " +
                        std::to_string(wkbFlatten(shape->getGeometryType()) == wkbPolygon
                                           ? 1
                                           : shape->toMultiPolygon()->getNumGeometries()) +
                        ", holes " + std::to_string(first->getNumInteriorRings()));
    }
    // A shapefile record holds bare rings, with shells clockwise and holes counter-clockwise. The
    // stored sliver must therefore come back as a second shell, and the one put as a hole must
    // stay a hole.
    EXPECT_EQ(kinds, (std::vector<std::string>{"MULTIPOLYGON of 2, holes 0", "POLYGON of 1, holes 1"}));
}

}  // namespace
}  // namespace gdb::test
