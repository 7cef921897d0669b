#include <gtest/gtest.h>

#include "operations/table/densify_curves.h"
#include "platform/geometry/interfaces.h"
#include "tests/platform/geometry/geometry_wkt.h"

namespace velkor::test {
namespace {

bool has_curves(IGeometry* geometry)
{
    ISegmentCollectionPtr segments = geometry;
    for (long i = 0; i < segments->SegmentCount(); ++i) {
        ISegmentPtr segment = segments->Segment(i);
        if (ICircularArcPtr(segment) || IEllipticArcPtr(segment) || IBezierCurvePtr(segment))
            return true;
    }
    return false;
}

TEST(DensifyCurvesTest, CurvedSegmentsBecomeStraightOnes)
{
    const IGeometryPtr polygon = from_wkt("CURVEPOLYGON (COMPOUNDCURVE (CIRCULARSTRING (0 0,1 1,2 0),(2 0,0 0)))");
    ASSERT_TRUE(has_curves(polygon));
    const double area = IAreaPtr(polygon)->Area();
    table_ops::densify_curves(polygon);
    EXPECT_FALSE(has_curves(polygon));
    EXPECT_GT(ISegmentCollectionPtr(polygon)->SegmentCount(), 10);
    EXPECT_NEAR(IAreaPtr(polygon)->Area(), area, area * 0.01);

    const IGeometryPtr straight = from_wkt("LINESTRING (0 0,1 0,1 1)");
    table_ops::densify_curves(straight);
    EXPECT_EQ(ISegmentCollectionPtr(straight)->SegmentCount(), 2);
    table_ops::densify_curves(from_wkt("POINT (1 1)"));
}

}  // namespace
}  // namespace velkor::test
