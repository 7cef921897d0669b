/*
 * Checks area, centroid, label point and length of shapes read from WKT, with expected numbers
 * that can be worked out by hand; a shape that has no area or is no curve shows it by a null
 * interface pointer.
 */
#include <gtest/gtest.h>

#include "platform/geometry/interfaces.h"
#include "tests/platform/geometry/geometry_wkt.h"

using velkor::test::from_wkt;

namespace {

TEST(Area, CentroidOfAUShapeLiesOutsideWhileTheLabelPointLiesInside)
{
    // The 10 by 10 square less the 6 by 8 notch is 52. The centroid lies at x 5 and y (500 - 288)
    // / 52, about 4.08, which is in the notch, above its floor at 2.
    IGeometryPtr u = from_wkt("POLYGON ((0 0,0 10,2 10,2 2,8 2,8 10,10 10,10 0,0 0))");
    ITopologicalOperatorPtr(u)->Simplify();
    IAreaPtr area(u);
    EXPECT_DOUBLE_EQ(area->Area(), 52.0);
    IRelationalOperatorPtr inside(u);
    IPointPtr centroid = area->Centroid();
    EXPECT_NEAR(centroid->X(), 5.0, 1e-9);
    EXPECT_FALSE(inside->Contains(centroid));
    EXPECT_TRUE(inside->Contains(area->LabelPoint()));
}

TEST(Area, PolylinesHaveNoAreaButAPolygonIsACurve)
{
    EXPECT_FALSE(IAreaPtr(from_wkt("LINESTRING (0 0,10 0)")));
    ICurvePtr outline(from_wkt("POLYGON ((0 0,0 10,10 10,10 0,0 0))"));
    ASSERT_TRUE(outline);
    EXPECT_DOUBLE_EQ(outline->Length(), 40.0);
    EXPECT_FALSE(ICurvePtr(from_wkt("POINT (1 1)")));
}

// Shapes as read, before any Simplify: exterior rings counter-clockwise as
// GeoPackages store them, or clockwise as shapefiles do, or both at once.
TEST(Area, IsTheExteriorLessTheHolesWhicheverWayTheRingsRun)
{
    // With a hole and a second part the area is 100 - 4 + 9 = 105. The two parts of the 109 row
    // run opposite ways, so a plain sum of signed areas would give 100 - 9 = 91. The circle has
    // its diameter from (0 0) to (2 0), so radius 1 and area pi.
    const struct {
        const char* wkt;
        double area;
    } cases[] = {
        {"POLYGON ((0 0,10 0,10 10,0 10,0 0))", 100.0},
        {"POLYGON ((0 0,0 10,10 10,10 0,0 0))", 100.0},
        {"POLYGON ((0 0,10 0,10 10,0 10,0 0),(2 2,2 4,4 4,4 2,2 2))", 96.0},
        {"POLYGON ((0 0,0 10,10 10,10 0,0 0),(2 2,4 2,4 4,2 4,2 2))", 96.0},
        {"MULTIPOLYGON (((0 0,10 0,10 10,0 10,0 0),(2 2,2 4,4 4,4 2,2 2)),((20 0,23 0,23 3,20 3,20 0)))", 105.0},
        {"MULTIPOLYGON (((0 0,10 0,10 10,0 10,0 0)),((20 0,20 3,23 3,23 0,20 0)))", 109.0},
        {"CURVEPOLYGON (CIRCULARSTRING (0 0,2 0,0 0))", 3.14159265},
    };
    for (const auto& c : cases) {
        IGeometryPtr shape = from_wkt(c.wkt);
        EXPECT_NEAR(IAreaPtr(shape)->Area(), c.area, 1e-6) << c.wkt;
        ITopologicalOperatorPtr(shape)->Simplify();
        EXPECT_NEAR(IAreaPtr(shape)->Area(), c.area, 1e-6) << c.wkt << " simplified";
    }
}

TEST(Area, EmptyPolygonGivesEmptyPoints)
{
    IAreaPtr area(from_wkt("POLYGON EMPTY"));
    EXPECT_EQ(area->Area(), 0.0);
    EXPECT_TRUE(area->Centroid()->IsEmpty());
    EXPECT_TRUE(area->LabelPoint()->IsEmpty());
}

}  // namespace
