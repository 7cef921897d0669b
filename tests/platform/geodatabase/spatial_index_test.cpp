#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <ogrsf_frmts.h>

#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/query_filter.h"
#include "platform/geodatabase/table.h"
#include "platform/geometry/interfaces.h"
#include "tests/platform/geodatabase/workspace_fixture.h"
#include "tests/platform/geometry/geometry_wkt.h"

namespace gdb::test {
namespace {

using velkor::test::from_wkt;

// A GeoPackage class written in bulk, with operations aborted on the way: its
// spatial index must end up holding exactly the stored rows, as GDAL and
// other readers see them once the workspace is closed.
class GeoPackageSpatialIndex : public ::testing::Test {
protected:
    void insert_points(IFeatureClass* points, int first, int count)
    {
        IFeatureCursorPtr cursor = points->Insert(true);
        IFeatureBufferPtr buffer = points->CreateFeatureBuffer();
        for (int i = first; i < first + count; ++i) {
            buffer->putref_Shape(from_wkt("POINT (" + std::to_string(i % 1000) + " " + std::to_string(i / 1000) + ")"));
            cursor->InsertFeature(buffer);
        }
        cursor->Flush();
    }

    // Lines of 4,000 vertices: about 64 KiB a row.
    void insert_long_lines(IFeatureClass* lines, int count)
    {
        std::string wkt = "LINESTRING (0 0";
        for (int i = 1; i < 4000; ++i)
            wkt += ", " + std::to_string(i) + " " + std::to_string(i % 7);
        wkt += ")";
        IFeatureCursorPtr cursor = lines->Insert(true);
        IFeatureBufferPtr buffer = lines->CreateFeatureBuffer();
        for (int row = 0; row < count; ++row) {
            buffer->putref_Shape(from_wkt(wkt));
            cursor->InsertFeature(buffer);
        }
        cursor->Flush();
    }

    // A new GeoPackage with one point class, its edit session begun.
    struct Session {
        IWorkspacePtr workspace;
        IFeatureClassPtr points;
        IWorkspaceEditPtr edit;
    };
    Session start_session(const wchar_t* class_name = L"points")
    {
        Session session;
        session.workspace = create_workspace(Kind::GeoPackage, dir_.path());
        session.points = create_feature_class(IFeatureWorkspacePtr(session.workspace), class_name, esriGeometryPoint);
        session.edit = session.workspace;
        session.edit->StartEditing(false);
        return session;
    }

    // The stored file as GDAL alone reads it: rows, index entries, entries
    // whose box holds their row's shape, SQLite's own check of the tree, and
    // whether new rows will still be indexed.
    struct StoredIndex {
        long long rows = -1;
        long long entries = -1;
        long long covering = -1;
        std::string check;
        long long insert_triggers = -1;
    };
    static StoredIndex stored_index(const std::filesystem::path& folder)
    {
        StoredIndex stored;
        std::unique_ptr<GDALDataset> dataset(
            GDALDataset::Open((folder / "data.gpkg").string().c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
        if (!dataset)
            return stored;
        auto first = [&](const char* sql) {
            OGRLayer* result = dataset->ExecuteSQL(sql, nullptr, nullptr);
            std::unique_ptr<OGRFeature> row(result ? result->GetNextFeature() : nullptr);
            std::string value = row ? row->GetFieldAsString(0) : "";
            if (result)
                dataset->ReleaseResultSet(result);
            return value;
        };
        auto count = [&](const char* sql) { return std::atoll(first(sql).c_str()); };
        stored.rows = count("SELECT COUNT(*) FROM points WHERE SHAPE IS NOT NULL");
        stored.entries = count("SELECT COUNT(*) FROM rtree_points_SHAPE");
        stored.covering = count("SELECT COUNT(*) FROM points p JOIN rtree_points_SHAPE r ON r.id = p.OBJECTID "
                                "WHERE r.minx <= ST_MinX(p.SHAPE) AND r.maxx >= ST_MaxX(p.SHAPE) "
                                "AND r.miny <= ST_MinY(p.SHAPE) AND r.maxy >= ST_MaxY(p.SHAPE)");
        stored.check = first("SELECT rtreecheck('rtree_points_SHAPE')");
        stored.insert_triggers =
            count("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND name = 'rtree_points_SHAPE_insert'");
        return stored;
    }

    void expect_whole_index(long long rows) { expect_whole_index(rows, dir_.path()); }
    static void expect_whole_index(long long rows, const std::filesystem::path& folder)
    {
        const StoredIndex stored = stored_index(folder);
        EXPECT_EQ(stored.rows, rows);
        EXPECT_EQ(stored.entries, rows);
        EXPECT_EQ(stored.covering, rows);
        EXPECT_EQ(stored.check, "ok");
        EXPECT_EQ(stored.insert_triggers, 1);
    }

    static long long count_in(IFeatureClass* points, const std::string& box_wkt)
    {
        ISpatialFilterPtr filter = new_spatial_filter();
        filter->putref_Geometry(from_wkt(box_wkt));
        filter->put_SpatialRel(esriSpatialRelIntersects);
        return points->FeatureCount(filter);
    }

    velkor::test::TempDir dir_;
};

// A search by extent reads the rows its R-tree lists and no others, for the
// relations that pass more than the shapes the extent meets too. Entries
// taken out of the stored tree show which way the rows were read.
TEST_F(GeoPackageSpatialIndex, ExtentSearchesReadThroughTheIndex)
{
    std::wstring path;
    {
        IWorkspacePtr workspace = create_workspace(Kind::GeoPackage, dir_.path());
        IFeatureClassPtr points = create_feature_class(IFeatureWorkspacePtr(workspace), L"points", esriGeometryPoint);
        insert_points(points, 0, 20);
        path = workspace->PathName();
    }
    {
        std::unique_ptr<GDALDataset> dataset(
            GDALDataset::Open((dir_ / "data.gpkg").string().c_str(), GDAL_OF_VECTOR | GDAL_OF_UPDATE));
        ASSERT_TRUE(dataset);
        // Points (0 0) to (4 0) are rows 1 to 5.
        dataset->ExecuteSQL("DELETE FROM rtree_points_SHAPE WHERE id IN (2, 4)", nullptr, nullptr);
    }
    IFeatureClassPtr points =
        IFeatureWorkspacePtr(factory_for(Kind::GeoPackage)->OpenFromFile(path))->OpenFeatureClass(L"points");
    for (const esriSpatialRelEnum relation :
         {esriSpatialRelEnvelopeIntersects, esriSpatialRelIndexIntersects, esriSpatialRelIntersects}) {
        SCOPED_TRACE(relation);
        ISpatialFilterPtr filter = new_spatial_filter();
        filter->putref_Geometry(from_wkt("POLYGON ((-0.5 -0.5,-0.5 0.5,4.5 0.5,4.5 -0.5,-0.5 -0.5))"));
        filter->put_SpatialRel(relation);
        EXPECT_EQ(points->FeatureCount(filter), 3);
    }
}

TEST_F(GeoPackageSpatialIndex, HoldsExactlyTheStoredRowsAfterAbortedOperations)
{
    {
        auto [workspace, points, edit] = start_session();
        edit->StartEditOperation();
        insert_points(points, 0, 1500);
        edit->AbortEditOperation();
        edit->StartEditOperation();
        insert_points(points, 0, 2000);
        edit->StopEditOperation();
        edit->StartEditOperation();
        insert_points(points, 2000, 1200);
        edit->AbortEditOperation();
        edit->StopEditing(true);
        EXPECT_EQ(points->FeatureCount(nullptr), 2000);

        EXPECT_EQ(count_in(points, "POLYGON ((-0.5 -0.5, -0.5 0.5, 9.5 0.5, 9.5 -0.5, -0.5 -0.5))"), 10);
    }
    expect_whole_index(2000);
}

TEST_F(GeoPackageSpatialIndex, HoldsEveryRowOfADiscardedThenSavedSession)
{
    {
        auto [workspace, points, edit] = start_session();
        insert_points(points, 0, 1500);
        edit->StopEditing(false);
        edit->StartEditing(false);
        insert_points(points, 0, 1300);
        edit->StopEditing(true);
    }
    expect_whole_index(1300);
}

// A new class fills with a page cache of its own: its pages are new to the
// file and need no journal. Past the first spill, after which spills sync
// nothing, it gets smaller still. The workspace's own cache, which spares
// rewrites of stored pages the journal's syncs, comes back at the commit.
TEST_F(GeoPackageSpatialIndex, FillsANewClassWithASmallerPageCache)
{
    {
        auto [workspace, points, edit] = start_session();
        auto note = [&workspace = workspace](const std::wstring& table) {
            workspace->ExecuteSQL(L"CREATE TABLE " + table + L" (cache_size INTEGER)");
            workspace->ExecuteSQL(L"INSERT INTO " + table + L" SELECT cache_size FROM pragma_cache_size");
        };
        note(L"cache_before");
        insert_points(points, 0, 10);
        note(L"cache_filling");
        // About 12 MiB: past the filling cache.
        insert_long_lines(create_feature_class(IFeatureWorkspacePtr(workspace), L"lines", esriGeometryPolyline), 200);
        note(L"cache_spilled");
        edit->StopEditing(true);
        note(L"cache_after");
    }
    std::unique_ptr<GDALDataset> dataset(
        GDALDataset::Open((dir_ / "data.gpkg").string().c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
    ASSERT_TRUE(dataset);
    auto kib = [&](const char* table) {
        OGRLayer* result =
            dataset->ExecuteSQL((std::string("SELECT cache_size FROM ") + table).c_str(), nullptr, nullptr);
        std::unique_ptr<OGRFeature> row(result ? result->GetNextFeature() : nullptr);
        const long long value = row ? -row->GetFieldAsInteger64(0) : 0;
        if (result)
            dataset->ReleaseResultSet(result);
        return value;
    };
    EXPECT_EQ(kib("cache_before"), 8192);
    EXPECT_EQ(kib("cache_filling"), 8192);
    EXPECT_EQ(kib("cache_spilled"), 4096);
    EXPECT_EQ(kib("cache_after"), 8192);
    expect_whole_index(10);
}

// A new class of a few MiB, created and filled in one session, stays in
// the page cache until the commit: a spill before it would write the file
// early and sync the journal twice more. The creation, the rows and the
// index are one commit; the other classes stay readable.
TEST_F(GeoPackageSpatialIndex, ANewClassOfAFewMiBReachesTheFileOnlyAtItsCommit)
{
    const std::filesystem::path file = dir_ / "data.gpkg";
    std::wstring path;
    {
        auto [workspace, points, edit] = start_session();
        insert_points(points, 0, 5);
        edit->StopEditing(true);
        path = workspace->PathName();
    }
    // SQLite's count of the file's commits, read with no connection open.
    auto change_counter = [&file] {
        unsigned char header[28] = {};
        std::ifstream(file, std::ios::binary).read(reinterpret_cast<char*>(header), sizeof header);
        return (header[24] << 24) | (header[25] << 16) | (header[26] << 8) | header[27];
    };
    const auto commits_before = change_counter();
    const auto size = std::filesystem::file_size(file);
    const auto written = std::filesystem::last_write_time(file);
    {
        IFeatureWorkspacePtr workspace = factory_for(Kind::GeoPackage)->OpenFromFile(path);
        IWorkspaceEditPtr edit{workspace};
        edit->StartEditing(false);
        // About 5 MiB of shapes.
        insert_long_lines(create_feature_class(workspace, L"lines", esriGeometryPolyline), 80);
        EXPECT_EQ(std::filesystem::file_size(file), size);
        EXPECT_EQ(std::filesystem::last_write_time(file), written);
        edit->StopEditing(true);
    }
    EXPECT_EQ(change_counter(), commits_before + 1);
    EXPECT_GT(std::filesystem::file_size(file), size + 5'000'000);
    std::unique_ptr<GDALDataset> dataset(
        GDALDataset::Open(file.string().c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
    ASSERT_TRUE(dataset);
    ASSERT_TRUE(dataset->GetLayerByName("lines"));
    EXPECT_EQ(dataset->GetLayerByName("lines")->GetFeatureCount(), 80);
    expect_whole_index(5);
}

// Rows written outside a session go in one batch and the index is built once;
// the tree's levels change at 51 entries a node.
TEST_F(GeoPackageSpatialIndex, IsWholeAfterABatchOfAnySize)
{
    for (const int rows : {1, 51, 52, 2700}) {
        SCOPED_TRACE(rows);
        const std::filesystem::path folder = dir_.path() / std::to_string(rows);
        std::filesystem::create_directories(folder);
        {
            IWorkspacePtr workspace = create_workspace(Kind::GeoPackage, folder);
            IFeatureClassPtr points =
                create_feature_class(IFeatureWorkspacePtr(workspace), L"points", esriGeometryPoint);
            insert_points(points, 0, rows);
        }
        expect_whole_index(rows, folder);
    }
}

// A spatial search while the class fills sees every row written so far, and
// rows written after it are indexed too.
TEST_F(GeoPackageSpatialIndex, AnswersSearchesWhileTheSessionFills)
{
    {
        auto [workspace, points, edit] = start_session();
        insert_points(points, 0, 3000);
        EXPECT_EQ(count_in(points, "POLYGON ((-0.5 1.5, -0.5 2.5, 999.5 2.5, 999.5 1.5, -0.5 1.5))"), 1000);
        insert_points(points, 3000, 1000);
        EXPECT_EQ(count_in(points, "POLYGON ((9.5 -0.5, 9.5 9.5, 10.5 9.5, 10.5 -0.5, 9.5 -0.5))"), 4);
        edit->StopEditing(true);
    }
    expect_whole_index(4000);
}

// Boxes of polygons come from the blobs' headers; empty and missing shapes
// stay out of the index, as the driver's own trigger leaves them out.
TEST_F(GeoPackageSpatialIndex, IndexesPolygonsButNotEmptyOrMissingShapes)
{
    {
        IWorkspacePtr workspace = create_workspace(Kind::GeoPackage, dir_.path());
        IFeatureClassPtr polygons =
            create_feature_class(IFeatureWorkspacePtr(workspace), L"points", esriGeometryPolygon);
        IFeatureCursorPtr cursor = polygons->Insert(true);
        IFeatureBufferPtr buffer = polygons->CreateFeatureBuffer();
        for (int i = 0; i < 300; ++i) {
            const std::string x = std::to_string(i * 3), x2 = std::to_string(i * 3 + 2), y2 = std::to_string(i % 7 + 1);
            buffer->putref_Shape(from_wkt("POLYGON ((" + x + " 0, " + x + " " + y2 + ", " + x2 + " " + y2 + ", " + x2 +
                                          " 0, " + x + " 0))"));
            cursor->InsertFeature(buffer);
        }
        buffer->putref_Shape(from_wkt("POLYGON EMPTY"));
        cursor->InsertFeature(buffer);
        buffer->putref_Shape(nullptr);
        cursor->InsertFeature(buffer);
        cursor->Flush();
        EXPECT_EQ(polygons->FeatureCount(nullptr), 302);
        EXPECT_EQ(count_in(polygons, "POLYGON ((2.5 6.5, 2.5 7, 900 7, 900 6.5, 2.5 6.5))"), 300 / 7);
    }
    const StoredIndex stored = stored_index(dir_.path());
    EXPECT_EQ(stored.entries, 300);
    EXPECT_EQ(stored.covering, 300);
    EXPECT_EQ(stored.check, "ok");
    EXPECT_EQ(stored.insert_triggers, 1);
}

// Rows deleted before the index is built leave gaps in the ids it holds.
TEST_F(GeoPackageSpatialIndex, IsWholeAfterRowsDeletedWhileItFills)
{
    {
        auto [workspace, points, edit] = start_session();
        insert_points(points, 0, 3000);
        for (long id = 1; id <= 3000; ++id)
            if (id % 3 != 0)
                points->GetFeature(id)->Delete();
        edit->StopEditing(true);
    }
    expect_whole_index(1000);
}

// The driver renames a class's index and its triggers with it.
TEST_F(GeoPackageSpatialIndex, FollowsAClassRenamedWhileItFills)
{
    {
        auto [workspace, points, edit] = start_session(L"first");
        insert_points(points, 0, 1500);
        IDatasetPtr(points)->Rename(L"points");
        insert_points(points, 1500, 500);
        edit->StopEditing(true);
    }
    expect_whole_index(2000);
}

// Lines far longer than a page keep most of their blob in overflow pages;
// their boxes come from the headers alone, between rows without a shape.
TEST_F(GeoPackageSpatialIndex, IndexesLinesLongerThanAPage)
{
    {
        IWorkspacePtr workspace = create_workspace(Kind::GeoPackage, dir_.path());
        IFeatureClassPtr lines = create_feature_class(IFeatureWorkspacePtr(workspace), L"points", esriGeometryPolyline);
        IWorkspaceEditPtr edit = workspace;
        edit->StartEditing(false);
        IFeatureCursorPtr cursor = lines->Insert(true);
        IFeatureBufferPtr buffer = lines->CreateFeatureBuffer();
        for (int i = 0; i < 40; ++i) {
            std::string wkt = "LINESTRING (";
            for (int v = 0; v < 2000 + 500 * i; ++v)
                wkt += (v ? ", " : "") + std::to_string(i * 10 + v % 7) + " " + std::to_string(v);
            buffer->putref_Shape(from_wkt(wkt + ")"));
            cursor->InsertFeature(buffer);
            if (i % 10 == 0) {
                buffer->putref_Shape(nullptr);
                cursor->InsertFeature(buffer);
            }
        }
        cursor->Flush();
        edit->StopEditing(true);
    }
    const StoredIndex stored = stored_index(dir_.path());
    EXPECT_EQ(stored.rows, 40);
    EXPECT_EQ(stored.entries, 40);
    EXPECT_EQ(stored.covering, 40);
    EXPECT_EQ(stored.check, "ok");
    EXPECT_EQ(stored.insert_triggers, 1);
}

}  // namespace
}  // namespace gdb::test
