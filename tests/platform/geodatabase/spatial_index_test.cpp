#include <gtest/gtest.h>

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

    // Rows and index entries of the stored file, read by GDAL alone.
    std::pair<long long, long long> stored_counts()
    {
        std::unique_ptr<GDALDataset> dataset(
            GDALDataset::Open((dir_.path() / "data.gpkg").string().c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
        if (!dataset)
            return std::make_pair(-1LL, -1LL);
        auto count = [&](const char* sql) {
            OGRLayer* result = dataset->ExecuteSQL(sql, nullptr, nullptr);
            if (!result)
                return -1LL;
            std::unique_ptr<OGRFeature> row(result->GetNextFeature());
            const long long n = row ? row->GetFieldAsInteger64(0) : -1;
            dataset->ReleaseResultSet(result);
            return n;
        };
        return {count("SELECT COUNT(*) FROM points"), count("SELECT COUNT(*) FROM rtree_points_SHAPE")};
    }

    velkor::test::TempDir dir_;
};

TEST_F(GeoPackageSpatialIndex, HoldsExactlyTheStoredRowsAfterAbortedOperations)
{
    {
        IWorkspacePtr workspace = create_workspace(Kind::GeoPackage, dir_.path());
        IFeatureClassPtr points = create_feature_class(IFeatureWorkspacePtr(workspace), L"points", esriGeometryPoint);
        IWorkspaceEditPtr edit = workspace;
        edit->StartEditing(false);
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

        ISpatialFilterPtr filter = new_spatial_filter();
        filter->putref_Geometry(from_wkt("POLYGON ((-0.5 -0.5, -0.5 0.5, 9.5 0.5, 9.5 -0.5, -0.5 -0.5))"));
        filter->put_SpatialRel(esriSpatialRelIntersects);
        EXPECT_EQ(points->FeatureCount(filter), 10);
    }
    EXPECT_EQ(stored_counts(), std::make_pair(2000LL, 2000LL));
}

TEST_F(GeoPackageSpatialIndex, HoldsEveryRowOfADiscardedThenSavedSession)
{
    {
        IWorkspacePtr workspace = create_workspace(Kind::GeoPackage, dir_.path());
        IFeatureClassPtr points = create_feature_class(IFeatureWorkspacePtr(workspace), L"points", esriGeometryPoint);
        IWorkspaceEditPtr edit = workspace;
        edit->StartEditing(false);
        insert_points(points, 0, 1500);
        edit->StopEditing(false);
        edit->StartEditing(false);
        insert_points(points, 0, 1300);
        edit->StopEditing(true);
    }
    EXPECT_EQ(stored_counts(), std::make_pair(1300LL, 1300LL));
}

}  // namespace
}  // namespace gdb::test
