/*
 * Makes GeoPackage feature classes with and without a coordinate system, releases the workspace,
 * then opens the file again and checks which kind of system each class reports. The id kept on
 * disk is read straight through SQLite, so the stored number is tested apart from the library that
 * wrote it. The second test works on three formats and checks that adding a field leaves the
 * class, and the features read later, with the same spatial reference object as before.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sqlite3.h>

#include "platform/com/com_error.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geometry/interfaces.h"
#include "tests/platform/geodatabase/workspace_fixture.h"
#include "tests/platform/geometry/geometry_wkt.h"

namespace gdb::test {
namespace {

namespace fs = std::filesystem;

// Goes around the geodatabase layer with its own read-only connection. The result stays -999 when
// the file does not open or the table has no row, and since no case expects that number, either
// failure shows up as a mismatch.
long stored_srs_id(const fs::path& gpkg, const std::string& table)
{
    sqlite3* db = nullptr;
    long id = -999;
    if (sqlite3_open_v2(gpkg.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "SELECT srs_id FROM gpkg_geometry_columns WHERE table_name = ?", -1, &statement,
                           nullptr);
        sqlite3_bind_text(statement, 1, table.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(statement) == SQLITE_ROW)
            id = sqlite3_column_int(statement, 0);
        sqlite3_finalize(statement);
    }
    // Also reached when opening failed: SQLite usually hands back a handle even then, and closing
    // a null one does nothing.
    sqlite3_close(db);
    return id;
}

enum class Expect { Unknown, Geographic, Projected };

TEST(StoredSpatialReference, GeoPackageClassesReadBackTheSystemTheyWereMadeWith)
{
    ISpatialReferenceFactoryPtr references = create_spatial_reference_environment();
    struct Case {
        const wchar_t* name;
        ISpatialReferencePtr sr;
        Expect expect;
        long srs_id;  // on disk; 0 when not checked
    };
    const Case cases[] = {
        {L"none", nullptr, Expect::Unknown, -1},
        {L"unknown", create_unknown_coordinate_system(), Expect::Unknown, -1},
        {L"mercator", references->CreateProjectedCoordinateSystem(3857), Expect::Projected, 3857},
        {L"wgs84", references->CreateGeographicCoordinateSystem(4326), Expect::Geographic, 4326},
    };
    velkor::test::TempDir dir;
    std::wstring path;
    {
        // Lives only in this block, so it is released before ogr2ogr updates the same file and
        // before the checks open it afresh.
        IFeatureWorkspacePtr workspace = create_workspace(Kind::GeoPackage, dir.path());
        path = IWorkspacePtr(workspace)->PathName();
        for (const Case& c : cases)
            create_feature_class(workspace, c.name, esriGeometryPoint, false, c.sr);
    }
    // GDAL's own copy tool writes srs_id 0 when the source has no system.
    std::ofstream(dir / "point.json")
        << R"({"type":"FeatureCollection","features":[{"type":"Feature","properties":{},"geometry":{"type":"Point","coordinates":[1,2]}}]})";
    // GDAL gives GeoJSON the WGS 84 system by default, so -a_srs None is needed to make a layer
    // without one.
    const std::string copy = "ogr2ogr -update -a_srs None -nln legacy '" + fs::path(path).string() + "' '" +
        (dir / "point.json").string() + "'";
    ASSERT_EQ(std::system(copy.c_str()), 0);
    // Proves the premise of the legacy check: the layer really carries 0, not the -1 expected of
    // the classes made above.
    ASSERT_EQ(stored_srs_id(path, "legacy"), 0);

    IFeatureWorkspacePtr workspace = new_access_workspace_factory()->OpenFromFile(path);
    // The interface casts serve as type queries, and just one of the three may succeed. A
    // reference must come back even for a class made with nullptr. A failed ASSERT leaves only
    // this lambda, so the remaining classes are still checked.
    auto check = [&](const std::wstring& name, ISpatialReference* made_with, Expect expect) {
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        IFeatureClassPtr opened = workspace->OpenFeatureClass(name);
        ISpatialReferencePtr sr = IGeoDatasetPtr(opened)->SpatialReference();
        ASSERT_TRUE(sr);
        EXPECT_EQ(bool(IUnknownCoordinateSystemPtr(sr)), expect == Expect::Unknown);
        EXPECT_EQ(bool(IGeographicCoordinateSystemPtr(sr)), expect == Expect::Geographic);
        EXPECT_EQ(bool(IProjectedCoordinateSystemPtr(sr)), expect == Expect::Projected);
        if (made_with && expect != Expect::Unknown) {
            EXPECT_TRUE(sr->IsEqual(made_with));
        }
        // The shape field's definition tells the same.
        IFieldPtr shape = opened->Fields()->Field(opened->FindField(opened->ShapeFieldName()));
        EXPECT_EQ(bool(IUnknownCoordinateSystemPtr(shape->GeometryDef()->SpatialReference())),
                  expect == Expect::Unknown);
    };
    for (const Case& c : cases) {
        check(c.name, c.sr, c.expect);
        EXPECT_EQ(stored_srs_id(path, std::string(c.name, c.name + wcslen(c.name))), c.srs_id);
    }
    check(L"legacy", nullptr, Expect::Unknown);
}

// Callers hold the class's reference while they add a field (an in-place
// calculation does) and project every shape they read into it afterwards.
TEST(StoredSpatialReference, AddingAFieldKeepsTheClassReferenceObjectForTheShapesReadAfter)
{
    ISpatialReferenceFactoryPtr references = create_spatial_reference_environment();
    for (Kind kind : {Kind::GeoPackage, Kind::Shapefile, Kind::FileGdb}) {
        SCOPED_TRACE(kind_name(kind));
        velkor::test::TempDir dir;
        IFeatureWorkspacePtr workspace = create_workspace(kind, dir.path());
        IFeatureClassPtr features = create_feature_class(workspace, L"parcels", esriGeometryPoint, false,
                                                         references->CreateProjectedCoordinateSystem(32633));
        IFeaturePtr feature = features->CreateFeature();
        feature->putref_Shape(velkor::test::from_wkt("POINT (500000 5000000)"));
        feature->Store();
        const ISpatialReferencePtr held = IGeoDatasetPtr(features)->SpatialReference();

        features->AddField(make_field(L"area", esriFieldTypeDouble));

        // Compares addresses, not definitions: an equal but newly made reference would fail here.
        EXPECT_EQ(IGeoDatasetPtr(features)->SpatialReference().get(), held.get());
        IFeatureCursorPtr cursor = features->Search(nullptr, false);
        IFeaturePtr read = cursor->NextFeature();
        ASSERT_TRUE(read);
        // The shape of a feature read after the change must carry that same object too.
        EXPECT_EQ(read->ShapeCopy()->SpatialReference().get(), held.get());
    }
}
}  // namespace
}  // namespace gdb::test
