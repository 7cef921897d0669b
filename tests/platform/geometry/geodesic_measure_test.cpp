// Measures on the ellipsoid of shapes in longitudes and latitudes, checked
// against the known area and perimeter of one degree square at the equator.
#include <gtest/gtest.h>

#include "platform/geometry/geodesic_measure.h"
#include "platform/geometry/interfaces.h"
#include "platform/geometry/spatial_reference.h"
#include "tests/platform/geometry/geometry_wkt.h"

using velkor::test::from_wkt;

namespace {

IGeometryPtr in_epsg(const char* wkt, long code)
{
    IGeometryPtr shape = from_wkt(wkt);
    shape->put_SpatialReference(create_spatial_reference_environment()->CreateSpatialReference(code));
    return shape;
}

TEST(GeodesicMeasure, IsTakenOnTheEllipsoidWhicheverWayTheRingsRun)
{
    const struct {
        const char* wkt;
        double area;
        double length;
    } cases[] = {
        {"POLYGON ((10 0,11 0,11 1,10 1,10 0))", 12308778361.4695, 443770.9172},
        {"POLYGON ((10 0,10 1,11 1,11 0,10 0))", 12308778361.4695, 443770.9172},
        // A hole of a quarter of the square, running the same way as its exterior ring.
        {"POLYGON ((10 0,11 0,11 1,10 1,10 0),(10.25 0.25,10.75 0.25,10.75 0.75,10.25 0.75,10.25 0.25))",
         12308778361.4695 * 0.75, 443770.9172 * 1.5},
    };
    for (const auto& c : cases) {
        const IGeometryPtr shape = in_epsg(c.wkt, 4326);
        EXPECT_NEAR(*geometry::geodesic_area(shape), c.area, c.area * 2e-3) << c.wkt;
        EXPECT_NEAR(*geometry::geodesic_length(shape), c.length, c.length * 2e-3) << c.wkt;
    }
    EXPECT_NEAR(*geometry::geodesic_length(in_epsg("LINESTRING (10 0,11 0)", 4326)), 111319.4908, 1e-3);
}

TEST(GeodesicMeasure, NeedsLongitudesAndLatitudes)
{
    EXPECT_FALSE(geometry::geodesic_area(in_epsg("POLYGON ((0 0,1 0,1 1,0 0))", 32633)));
    EXPECT_FALSE(geometry::geodesic_area(from_wkt("POLYGON ((0 0,1 0,1 1,0 0))")));
    EXPECT_FALSE(geometry::geodesic_area(in_epsg("LINESTRING (10 0,11 0)", 4326)));
}

}  // namespace
