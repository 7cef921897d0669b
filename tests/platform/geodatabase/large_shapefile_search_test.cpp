// A shapefile with a record too large for the driver to read in one call:
// a search by shape gives the rows it gave through the driver's own filter
// and stops on a cancel inside the large shape's read; reads by id and new
// searches see the files another program wrote since the last read, and
// every row comes whole from one version of them; the large shape has the
// measures the driver gives its layer.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gdal.h>
#include <ogrsf_frmts.h>

#include "platform/com/com_error.h"
#include "platform/com/path_text.h"
#include "platform/com/text_encoding.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/query_filter.h"
#include "platform/geometry/geometry_cancel.h"
#include "platform/geometry/interfaces.h"
#include "tests/platform/geodatabase/shapefile_writer_fixture.h"
#include "tests/platform/geodatabase/workspace_fixture.h"
#include "tests/platform/geometry/geometry_wkt.h"

namespace gdb::test {
namespace {

namespace fs = std::filesystem;

constexpr int long_line_vertices = 600'000;  // past what the driver is left to read in one call

// Record 1 is the long line from (0 0) to (599999 5); 0 lies left below
// it, 2 above its middle.
void write_lines(const fs::path& folder)
{
    write_shapefile(folder, "line", wkbLineString,
                    {"LINESTRING (-10 -10,-5 -5)", long_line_wkt(long_line_vertices), "LINESTRING (1000 20,1010 20)"});
}

IFeatureClassPtr open_lines(const fs::path& folder)
{
    return IFeatureWorkspacePtr(factory_for(Kind::Shapefile)->OpenFromFile(com::path_text(folder)))
        ->OpenFeatureClass(L"line");
}

ISpatialFilterPtr make_filter(const std::string& wkt, esriSpatialRelEnum relation, const std::wstring& where = {})
{
    ISpatialFilterPtr filter = new_spatial_filter();
    filter->putref_Geometry(velkor::test::from_wkt(wkt));
    filter->put_SpatialRel(relation);
    filter->put_WhereClause(where);
    return filter;
}

std::vector<long> ids_found(IFeatureClass* lines, ISpatialFilter* filter)
{
    std::vector<long> ids;
    IFeatureCursorPtr cursor = lines->Search(filter, false);
    while (IFeaturePtr feature = cursor->NextFeature())
        ids.push_back(feature->OID());
    return ids;
}

// The records the driver's own filter passes (an intersection test).
std::vector<long> driver_ids_intersecting(const fs::path& shp, const std::string& wkt)
{
    std::vector<long> ids;
    std::unique_ptr<GDALDataset> dataset(GDALDataset::Open(shp.string().c_str(), GDAL_OF_VECTOR));
    EXPECT_TRUE(dataset);
    if (!dataset)
        return ids;
    OGRGeometry* shape = nullptr;
    EXPECT_EQ(OGRGeometryFactory::createFromWkt(wkt.c_str(), nullptr, &shape), OGRERR_NONE);
    const std::unique_ptr<OGRGeometry> owned(shape);
    OGRLayer* layer = dataset->GetLayer(0);
    layer->SetSpatialFilter(shape);
    for (std::unique_ptr<OGRFeature> feature(layer->GetNextFeature()); feature;
         feature.reset(layer->GetNextFeature()))
        ids.push_back(static_cast<long>(feature->GetFID()));
    return ids;
}

const char* const below_and_along = "POLYGON ((-20 -20,-20 10,2000 10,2000 -20,-20 -20))";

TEST(LargeShapefileRecords, ASearchByShapeGivesTheRowsOfTheDriversFilter)
{
    velkor::test::TempDir dir;
    write_lines(dir.path());
    IFeatureClassPtr lines = open_lines(dir.path());
    struct Case {
        const char* name;
        const char* wkt;
        esriSpatialRelEnum relation;
        std::wstring where;
        std::vector<long> expected;
    };
    const std::vector<Case> cases = {
        // Boxes meeting most records, then only one (found through the boxes).
        {"most", below_and_along, esriSpatialRelIntersects, L"", {0, 1}},
        {"one", "POLYGON ((900 15,900 25,1100 25,1100 15,900 15))", esriSpatialRelIntersects, L"", {2}},
        {"where", below_and_along, esriSpatialRelIntersects, L"id >= 2", {1}},
        {"vertex", "POINT (3 3)", esriSpatialRelWithin, L"", {1}},
        {"contains", "POLYGON ((-20 -20,-20 30,2000 30,2000 -20,-20 -20))", esriSpatialRelContains, L"", {0, 2}},
        {"touches", "POLYGON ((-5 -5,-5 -1,-1 -1,-1 -5,-5 -5))", esriSpatialRelTouches, L"", {0}},
        {"none", "POLYGON ((-100 50,-100 60,-90 60,-90 50,-100 50))", esriSpatialRelIntersects, L"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ISpatialFilterPtr filter = make_filter(c.wkt, c.relation, c.where);
        EXPECT_EQ(ids_found(lines, filter), c.expected);
        EXPECT_EQ(lines->FeatureCount(filter), static_cast<long>(c.expected.size()));
        if (c.relation == esriSpatialRelIntersects && c.where.empty()) {
            EXPECT_EQ(driver_ids_intersecting(dir.path() / "line.shp", c.wkt), c.expected);
        }
    }
    // The long line's shape is whole.
    IFeatureCursorPtr cursor = lines->Search(make_filter(below_and_along, esriSpatialRelIntersects), false);
    cursor->NextFeature();
    IFeaturePtr line = cursor->NextFeature();
    ASSERT_TRUE(line);
    EXPECT_EQ(IPointCollectionPtr(line->Shape())->PointCount(), long_line_vertices);
}

TEST(LargeShapefileRecords, ASearchByShapeStopsOnACancelInsideTheLargeShape)
{
    velkor::test::TempDir dir;
    write_lines(dir.path());
    IFeatureClassPtr lines = open_lines(dir.path());
    struct Case {
        const char* name;
        const char* wkt;
        std::wstring where;
    };
    // Read in record order (the box meets most records), with a where
    // clause, and through the boxes (the box meets the long line alone).
    const std::vector<Case> cases = {
        {"in order", below_and_along, L""},
        {"where", below_and_along, L"id >= 1"},
        {"boxes", "POLYGON ((100 0,100 4,200 4,200 0,100 0))", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IFeatureCursorPtr cursor = lines->Search(make_filter(c.wkt, esriSpatialRelIntersects, c.where), false);
        const geometry::CancelScope scope([] { return true; });
        while (!geometry::cancel_requested()) {}
        try {
            while (IFeaturePtr feature = cursor->NextFeature())
                ASSERT_NE(feature->OID(), 1) << "the long line was read after the cancel";
            ADD_FAILURE() << "the search ended without the long line";
        } catch (const _com_error& error) {
            EXPECT_EQ(error.Error(), E_ABORT);
            // Stopped between the blocks of the shape, not after the driver read it whole.
            EXPECT_EQ(std::wstring(error.Description()), L"Reading a shape was cancelled.");
        }
    }
}

TEST(LargeShapefileRecords, ACursorStopsOnACancelInsideAVeryLargeMultipatch)
{
    velkor::test::TempDir dir;
    PatchPart small{0, {{0, 0, 1, 0}, {1, 0, 1, 0}, {0, 1, 1, 0}}};
    // A strip of 400,000 points, past what the driver is left to read in one call.
    PatchPart strip{0, {}};
    for (int i = 0; i < 400'000; ++i)
        strip.points.push_back({static_cast<double>(i / 2), static_cast<double>(i % 2), 1.0, 0.0});
    write_multipatch_shapefile(dir.path(), "patch", {{small}, {strip}, {small}});
    IFeatureClassPtr patches =
        IFeatureWorkspacePtr(factory_for(Kind::Shapefile)->OpenFromFile(com::path_text(dir.path())))
            ->OpenFeatureClass(L"patch");
    IFeatureCursorPtr cursor = patches->Search(nullptr, false);
    EXPECT_TRUE(cursor->NextFeature());
    const geometry::CancelScope scope([] { return true; });
    while (!geometry::cancel_requested()) {}
    try {
        cursor->NextFeature();
        ADD_FAILURE() << "the long strip was read after the cancel";
    } catch (const _com_error& error) {
        EXPECT_EQ(error.Error(), E_ABORT);
        EXPECT_EQ(std::wstring(error.Description()), L"Reading a shape was cancelled.");
    }
}

TEST(LargeShapefileRecords, ReadsSeeTheFilesAnotherProgramWroteSinceTheLastRead)
{
    velkor::test::TempDir dir;
    write_long_line(dir.path(), long_line_vertices);
    // The same files again with a longer first line and another long one,
    // so that the large record starts elsewhere and is of another length.
    const fs::path other = dir.path() / "other";
    fs::create_directory(other);
    std::string first = "LINESTRING (0 1";
    for (int i = 1; i < 500; ++i)
        first.append(",").append(std::to_string(i)).append(" 1");
    first.append(")");
    write_shapefile(other, "line", wkbLineString,
                    {first, long_line_wkt(long_line_vertices + 1000), "LINESTRING (2 2,3 3)"});

    IFeatureClassPtr lines = open_lines(dir.path());
    // -1 for a shape without points.
    const auto points_of = [](IFeature* feature) {
        const IPointCollectionPtr points(feature->Shape());
        return points ? points->PointCount() : -1L;
    };
    const auto searched_points = [&] {
        std::vector<long> points;
        IFeatureCursorPtr cursor = lines->Search(nullptr, false);
        while (IFeaturePtr feature = cursor->NextFeature())
            points.push_back(points_of(feature));
        return points;
    };
    EXPECT_EQ(points_of(lines->GetFeature(1)), long_line_vertices);
    EXPECT_EQ(searched_points(), (std::vector<long>{2, long_line_vertices, 2}));
    // Written over in place, as another program would.
    for (const char* extension : {".shp", ".shx", ".dbf"})
        fs::copy_file(other / (std::string("line") + extension), dir.path() / (std::string("line") + extension),
                      fs::copy_options::overwrite_existing);
    EXPECT_EQ(points_of(lines->GetFeature(1)), long_line_vertices + 1000);
    EXPECT_EQ(searched_points(), (std::vector<long>{500, long_line_vertices + 1000, 2}));
}

// The line of long_line_wkt() moved by `dx`, every vertex with measure `m`.
std::string long_line_m_wkt(int vertices, double dx, const std::string& m)
{
    std::string wkt = "LINESTRING M (";
    for (int i = 0; i < vertices; ++i)
        wkt.append(i ? "," : "").append(std::to_string(i + dx)).append(" ").append(std::to_string(i % 7)).append(" ").append(m);
    return wkt + ")";
}

TEST(LargeShapefileRecords, ALargeShapeHasTheMeasuresTheDriverGivesItsLayer)
{
    // The layer's measures follow its first shape, not the large one's own.
    struct Case {
        const char* first_m;
        const char* large_m;
    };
    const Case cases[] = {{"1", "-1e39"}, {"-1e39", "5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first_m) + " then " + c.large_m);
        velkor::test::TempDir dir;
        write_shapefile(dir.path(), "line", wkbLineStringM,
                        {std::string("LINESTRING M (0 0 ") + c.first_m + ",1 1 " + c.first_m + ")",
                         long_line_m_wkt(long_line_vertices, 0, c.large_m)});
        std::unique_ptr<GDALDataset> dataset(
            GDALDataset::Open((dir.path() / "line.shp").string().c_str(), GDAL_OF_VECTOR));
        ASSERT_TRUE(dataset);
        const std::unique_ptr<OGRFeature> drivers(dataset->GetLayer(0)->GetFeature(1));
        ASSERT_TRUE(drivers && drivers->GetGeometryRef());
        IGeometryPtr ours = open_lines(dir.path())->GetFeature(1)->Shape();
        EXPECT_EQ(IMAwarePtr(ours)->MAware(), drivers->GetGeometryRef()->IsMeasured());
        EXPECT_EQ(IPointCollectionPtr(ours)->PointCount(), long_line_vertices);
    }
}

// The first x of a row's shape, and its id.
struct RowRead {
    long id = 0;
    double first_x = 0;
    long points = 0;
    bool operator==(const RowRead&) const = default;
};

// Points -1 for a row without a shape or none at all.
RowRead row_read(IFeature* feature)
{
    if (!feature)
        return {0, 0, -1};
    const IPointCollectionPtr points(feature->Shape());
    const long id = feature->Value(feature->Fields()->FindField(L"id")).lVal();
    if (!points || points->PointCount() == 0)
        return {id, 0, -1};
    return {id, points->Point(0)->X(), points->PointCount()};
}

std::ostream& operator<<(std::ostream& out, const RowRead& read)
{
    return out << "id " << read.id << ", x " << read.first_x << ", " << read.points << " points";
}

// The three lines of write_long_line(), moved by `dx`; the first of `first_vertices`.
void write_moved_lines(const fs::path& folder, double dx, int first_vertices)
{
    const auto x = [&](double value) { return std::to_string(value + dx); };
    std::string first = "LINESTRING (" + x(0) + " 0";
    for (int i = 1; i < first_vertices; ++i)
        first.append(",").append(x(i)).append(" 1");
    first.append(")");
    std::string large = "LINESTRING (";
    for (int i = 0; i < long_line_vertices; ++i)
        large.append(i ? "," : "").append(x(i)).append(" ").append(std::to_string(i % 7));
    large.append(")");
    write_shapefile(folder, "line", wkbLineString, {first, large, "LINESTRING (" + x(2) + " 2," + x(3) + " 3)"});
}

// Another program writes new files beside the old ones and renames them over.
void rename_over(const fs::path& from, const fs::path& to)
{
    for (const char* extension : {".shp", ".shx", ".dbf"})
        fs::rename(from / (std::string("line") + extension), to / (std::string("line") + extension));
}

TEST(LargeShapefileRecords, ARowComesWholeFromOneVersionOfFilesRenamedOverTheOnesRead)
{
    // Ids 1 to 3 at x 0; the new files hold ids 5001 to 5003 at x 1000, in
    // records of the same sizes, or with the large record moved.
    const struct {
        const char* name;
        int new_first_vertices;
    } layouts[] = {{"same layout", 2}, {"large record moved", 500}};
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.name);
        velkor::test::TempDir dir;
        write_moved_lines(dir.path(), 0, 2);
        const fs::path fresh = dir.path() / "fresh";
        fs::create_directory(fresh);
        IFeatureClassPtr lines = open_lines(dir.path());
        const RowRead old_large{2, 0, long_line_vertices};
        EXPECT_EQ(row_read(lines->GetFeature(1)), old_large);
        // A cursor that read its first row before the rename reads on in
        // the files it started with.
        IFeatureCursorPtr cursor = lines->Search(nullptr, false);
        EXPECT_EQ(row_read(cursor->NextFeature()).id, 1);
        write_moved_lines(fresh, 1000, layout.new_first_vertices);
        // Written with the driver's own ids from 1.
        {
            std::unique_ptr<GDALDataset> dataset(GDALDataset::Open(
                (fresh / "line.shp").string().c_str(), GDAL_OF_VECTOR | GDAL_OF_UPDATE));
            ASSERT_TRUE(dataset);
            OGRLayer* layer = dataset->GetLayer(0);
            for (GIntBig fid = 0; fid < 3; ++fid) {
                std::unique_ptr<OGRFeature> feature(layer->GetFeature(fid));
                feature->SetField("id", static_cast<int>(5001 + fid));
                ASSERT_EQ(layer->SetFeature(feature.get()), OGRERR_NONE);
            }
        }
        rename_over(fresh, dir.path());
        try {
            EXPECT_EQ(row_read(cursor->NextFeature()), old_large);
            EXPECT_EQ(row_read(cursor->NextFeature()).id, 3);
            EXPECT_FALSE(cursor->NextFeature());
        } catch (const _com_error& error) {
            ADD_FAILURE() << com::utf8_from_wide(std::wstring(error.Description()));
        }
        // A read by id after the rename reads the new files whole.
        EXPECT_EQ(row_read(lines->GetFeature(1)), (RowRead{5002, 1000, long_line_vertices}));
    }
}

}  // namespace
}  // namespace gdb::test
