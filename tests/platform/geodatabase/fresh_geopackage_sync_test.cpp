// A GeoPackage that holds no class writes its first output without syncing
// each step, and is synced when that output is saved: from then on every
// commit syncs, so that what was saved is never written over unsynced.
#include <gtest/gtest.h>

#include <string>

#include <gdal_priv.h>
#include <sqlite3.h>

#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/table.h"
#include "platform/geodatabase/workspace_core.h"
#include "platform/geodatabase/workspace_object.h"
#include "platform/geometry/interfaces.h"
#include "tests/platform/geodatabase/workspace_fixture.h"
#include "tests/platform/geometry/geometry_wkt.h"

namespace gdb::test {
namespace {

using velkor::test::from_wkt;

// The connection's PRAGMA synchronous: 0 off, 2 full.
int synchronous_of(IWorkspace* workspace)
{
    WorkspaceCore* core = workspace_core_of(workspace);
    if (!core || !core->has_dataset())
        return -1;
    auto* db = static_cast<sqlite3*>(core->dataset().GetInternalHandle("SQLITE_HANDLE"));
    sqlite3_stmt* statement = nullptr;
    int value = -1;
    if (db && sqlite3_prepare_v2(db, "PRAGMA main.synchronous", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        value = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    return value;
}

void insert_points(IFeatureClass* points, int count)
{
    IFeatureCursorPtr cursor = points->Insert(true);
    IFeatureBufferPtr buffer = points->CreateFeatureBuffer();
    for (int i = 0; i < count; ++i) {
        buffer->putref_Shape(from_wkt(("POINT (" + std::to_string(i) + " 7)").c_str()));
        cursor->InsertFeature(buffer);
    }
    cursor->Flush();
}

long count_rows(const std::filesystem::path& folder, const std::wstring& name)
{
    IWorkspacePtr workspace = factory_for(Kind::GeoPackage)->OpenFromFile(com::path_text(folder / "data.gpkg"));
    return IFeatureWorkspacePtr(workspace)->OpenFeatureClass(name)->FeatureCount(nullptr);
}

TEST(FreshGeoPackageSync, TheFirstOutputWritesUnsyncedAndItsFlushSyncsFromThenOn)
{
    velkor::test::TempDir dir;
    {
        IWorkspacePtr workspace = create_workspace(Kind::GeoPackage, dir.path());
        EXPECT_EQ(synchronous_of(workspace), 0);
        IFeatureClassPtr points = create_feature_class(IFeatureWorkspacePtr(workspace), L"points", esriGeometryPoint);
        // Making the class is a step of the output, not its end.
        EXPECT_EQ(synchronous_of(workspace), 0);
        insert_points(points, 5);
        EXPECT_EQ(synchronous_of(workspace), 2);
        insert_points(points, 3);
        EXPECT_EQ(synchronous_of(workspace), 2);
    }
    EXPECT_EQ(count_rows(dir.path(), L"points"), 8);
}

TEST(FreshGeoPackageSync, SavingAnEditSessionSyncsTheFile)
{
    velkor::test::TempDir dir;
    {
        IWorkspacePtr workspace = create_workspace(Kind::GeoPackage, dir.path());
        IFeatureClassPtr points = create_feature_class(IFeatureWorkspacePtr(workspace), L"points", esriGeometryPoint);
        IWorkspaceEditPtr edit(workspace);
        edit->StartEditing(false);
        insert_points(points, 4);
        // Flushed rows of an open session are not saved yet.
        EXPECT_EQ(synchronous_of(workspace), 0);
        edit->StopEditing(true);
        EXPECT_EQ(synchronous_of(workspace), 2);
    }
    EXPECT_EQ(count_rows(dir.path(), L"points"), 4);
}

TEST(FreshGeoPackageSync, AGeoPackageHoldingAClassSyncsEveryCommit)
{
    velkor::test::TempDir dir;
    {
        IWorkspacePtr workspace = create_workspace(Kind::GeoPackage, dir.path());
        create_note_table(IFeatureWorkspacePtr(workspace), L"notes");
    }
    IWorkspacePtr workspace = factory_for(Kind::GeoPackage)->OpenFromFile(com::path_text(dir.path() / "data.gpkg"));
    EXPECT_EQ(synchronous_of(workspace), 2);
    IFeatureClassPtr points = create_feature_class(IFeatureWorkspacePtr(workspace), L"points", esriGeometryPoint);
    EXPECT_EQ(synchronous_of(workspace), 2);
}

TEST(FreshGeoPackageSync, AGeoPackageHoldingATableOfItsOwnSyncsEveryCommit)
{
    velkor::test::TempDir dir;
    create_workspace(Kind::GeoPackage, dir.path());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path() / "data.gpkg").c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('kept')", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    IWorkspacePtr workspace = factory_for(Kind::GeoPackage)->OpenFromFile(com::path_text(dir.path() / "data.gpkg"));
    EXPECT_EQ(synchronous_of(workspace), 2);
}

}  // namespace
}  // namespace gdb::test
