// A file geodatabase stores coordinates on its grid: rings that the grid
// flattens are dropped, and a shape left with none is refused, so that the
// tools store it empty and count it.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/com/com_error.h"
#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/row.h"
#include "platform/geometry/iarea.h"
#include "tests/platform/geodatabase/workspace_fixture.h"
#include "tests/platform/geometry/geometry_wkt.h"

namespace gdb::test {
namespace {

TEST(CoordinateGrid, RingsWithoutAreaOnTheGridAreDroppedAndAnEmptiedShapeIsRefused)
{
    velkor::test::TempDir dir;
    ISpatialReferencePtr utm = create_spatial_reference_environment()->CreateProjectedCoordinateSystem(32633);
    IWorkspacePtr workspace = create_workspace(Kind::FileGdb, dir.path());
    IFeatureClassPtr parcels =
        create_feature_class(IFeatureWorkspacePtr(workspace), L"parcels", esriGeometryPolygon, false, utm);
    // The class's grid step is 0.0001 m: the small ring lies within one step.
    const struct {
        const char* wkt;
        double area;  // of the stored shape; 0: refused
        int rings;  // stored
    } cases[] = {
        {"POLYGON((0 0,0 0.00001,0.00001 0,0 0))", 0, 0},
        {"POLYGON((500000 5000000,500000 5000000.00001,500000.00001 5000000,500000 5000000))", 0, 0},
        // The hole goes, the outer ring stays.
        {"POLYGON((0 0,0 100,100 100,100 0,0 0),(50 50,50.00001 50,50 50.00001,50 50))", 10000, 1},
        // The flat part goes, the other stays.
        {"MULTIPOLYGON(((0 0,0 10,10 10,10 0,0 0)),((20 20,20 20.00001,20.00001 20,20 20)))", 100, 1},
        // Small, but with an area on the grid.
        {"POLYGON((0 0,0 0.01,0.01 0,0 0))", 0.00005, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wkt);
        IFeaturePtr feature = parcels->CreateFeature();
        IGeometryPtr shape = velkor::test::from_wkt(c.wkt);
        shape->put_SpatialReference(utm);
        if (c.area == 0) {
            try {
                feature->putref_Shape(shape);
                FAIL() << "stored";
            } catch (const _com_error& error) {
                EXPECT_EQ(error.Error(), FDO_E_SHAPE_REFUSED);
            }
            continue;
        }
        feature->putref_Shape(shape);
        feature->Store();
        IGeometryPtr stored = parcels->GetFeature(feature->OID())->Shape();
        const std::string wkt = velkor::test::to_wkt(stored);
        EXPECT_NEAR(std::abs(IAreaPtr(stored)->Area()), c.area, c.area * 0.05) << wkt;
        int rings = 0;
        for (std::size_t i = 0; i + 1 < wkt.size(); ++i)
            rings += wkt[i] == '(' && wkt[i + 1] != '(';
        EXPECT_EQ(rings, c.rings) << wkt;
    }
}

TEST(CoordinateGrid, CoordinatesBeyondTheGridAreRefusedWithTheReason)
{
    velkor::test::TempDir dir;
    ISpatialReferencePtr utm = create_spatial_reference_environment()->CreateProjectedCoordinateSystem(32633);
    IWorkspacePtr workspace = create_workspace(Kind::FileGdb, dir.path());
    IFeatureClassPtr parcels =
        create_feature_class(IFeatureWorkspacePtr(workspace), L"parcels", esriGeometryPolygon, false, utm);
    // Finite, but past the grid's integers at 10^4 steps a metre.
    for (const char* wkt : {"POLYGON((0 0,0 1e300,1 1,0 0))", "POLYGON((0 0,0 1,-1e16 1,0 0))",
                            "MULTIPOLYGON(((0 0,0 1,1 1,0 0)),((5 5,5 6,6 1e20,5 5)))"}) {
        SCOPED_TRACE(wkt);
        IFeaturePtr feature = parcels->CreateFeature();
        IGeometryPtr shape = velkor::test::from_wkt(wkt);
        shape->put_SpatialReference(utm);
        std::wstring message;
        try {
            feature->putref_Shape(shape);
            feature->Store();
        } catch (const _com_error& error) {
            message = error.Description();
        }
        EXPECT_NE(message.find(L"lies beyond the coordinate grid"), std::wstring::npos)
            << std::string(message.begin(), message.end());
    }
}

}  // namespace
}  // namespace gdb::test
