// The centroid from the rings against the one GEOS computes.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "operations/expression/polygon_centroid.h"
#include "platform/geometry/interfaces.h"
#include "tests/platform/geometry/geometry_wkt.h"

namespace {

using velkor::test::from_wkt;

// Neither the order of the rings nor their direction may change the result, so the cases turn
// shells and holes both ways and add several parts, a ring crossing itself and large coordinates.
TEST(PolygonCentroid, AgreesWithGeosOnRingsInAnyOrderAndOrientation)
{
    const char* cases[] = {
        "POLYGON ((0 0,0 2,2 2,2 0,0 0))",
        "POLYGON ((0 0,2 0,2 2,0 2,0 0))",  // counter-clockwise
        "POLYGON ((0 0,0 10,10 10,10 0,0 0),(1 1,4 1,4 4,1 4,1 1))",
        "POLYGON ((0 0,10 0,10 10,0 10,0 0),(1 1,1 4,4 4,4 1,1 1))",  // both rings turned
        "MULTIPOLYGON (((0 0,0 10,10 10,10 0,0 0),(2 2,4 2,4 4,2 4,2 2)),((20 0,20 5,25 5,25 0,20 0)))",
        "MULTIPOLYGON (((0 0,0 1,1 1,1 0,0 0)),((0 0,0 -3,-3 -3,-3 0,0 0)))",
        "POLYGON ((0 0,10 10,10 0,0 4,0 0))",  // crossing itself
        "POLYGON ((500000.25 4000000.5,500000.25 4000100.75,500300.5 4000050.125,500000.25 4000000.5))",
    };
    for (const char* wkt : cases) {
        SCOPED_TRACE(wkt);
        IGeometryPtr shape = from_wkt(wkt);
        const std::optional<velkor::PlaneCoordinates> ours = velkor::polygon_centroid(shape.get());
        // Stops here on an empty result, because the lines below dereference it.
        ASSERT_TRUE(ours.has_value());
        IPointPtr geos = IAreaPtr(shape)->Centroid();
        // The tolerance grows with the coordinate: about 1e-9 near zero, and about 0.004 for a y
        // near 4000050.
        EXPECT_NEAR(ours->x, geos->X(), 1e-9 * (1.0 + std::fabs(geos->X())));
        EXPECT_NEAR(ours->y, geos->Y(), 1e-9 * (1.0 + std::fabs(geos->Y())));
    }
}

// An empty optional tells the caller to compute the centroid another way. The second polygon
// crosses itself so that its two halves have opposite signs and cancel (-100 + 100), leaving no
// area to divide by.
TEST(PolygonCentroid, LeavesShapesWithoutAreaAndOtherShapesToTheGeneralComputation)
{
    for (const char* wkt : {"POLYGON ((0 0,1 1,2 2,0 0))", "POLYGON ((0 0,10 10,10 0,0 10,0 0))", "POLYGON EMPTY",
                            "LINESTRING (0 0,1 1)", "POINT (1 2)"}) {
        SCOPED_TRACE(wkt);
        EXPECT_FALSE(velkor::polygon_centroid(from_wkt(wkt).get()).has_value());
    }
}

}  // namespace
