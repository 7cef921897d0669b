/*
 * Checks the conversion between OGR geometries and the platform's own, mostly by sending WKT in
 * and reading it back out. Straight shapes must return exactly as written, while arcs are kept as
 * arcs inside and leave as many short straight segments. Ring direction carries meaning in these
 * tests: clockwise rings have positive area and counter-clockwise ones negative.
 */
#include <gtest/gtest.h>

#include <ogr_geometry.h>

#include <string>

#include "platform/com/com_error.h"
#include "platform/geometry/interfaces.h"
#include "platform/geometry/ogr_geometry.h"
#include "tests/platform/geometry/geometry_wkt.h"

using velkor::test::from_wkt;
using velkor::test::to_wkt;

namespace {

TEST(OgrGeometry, RoundTripKeepsTypesPartsZAndM)
{
    // The text is compared exactly, so ring direction, start vertex and the repeated vertex 1 1
    // must all survive. Exterior rings here run clockwise and holes counter-clockwise.
    const char* cases[] = {
        "POINT (1 2)",
        "POINT Z (1 2 3)",
        "POINT M (1 2 4)",
        "POINT ZM (1 2 3 4)",
        "POINT EMPTY",
        "MULTIPOINT ((1 2),(3 4))",
        "LINESTRING (0 0,1 1,1 1,2 0)",
        "MULTILINESTRING Z ((0 0 1,1 1 2),(5 5 3,6 6 4))",
        "POLYGON ((0 0,0 10,10 10,10 0,0 0),(2 2,8 2,8 8,2 8,2 2))",
        "MULTIPOLYGON (((0 0,0 10,10 10,10 0,0 0),(2 2,8 2,8 8,2 8,2 2)),((20 0,20 10,30 10,30 0,20 0)))",
        "POLYGON ZM ((0 0 1 5,0 10 1 6,10 10 1 7,10 0 1 8,0 0 1 5))",
        "POLYGON EMPTY",
        "GEOMETRYCOLLECTION (POINT (1 2),LINESTRING (0 0,1 1))",
    };
    for (const std::string wkt : cases)
        EXPECT_EQ(to_wkt(from_wkt(wkt)), wkt);
}

TEST(OgrGeometry, TypesAndRingsAsCallersSeeThem)
{
    IGeometryPtr polygon =
        from_wkt("MULTIPOLYGON (((0 0,0 10,10 10,10 0,0 0),(2 2,8 2,8 8,2 8,2 2)),((20 0,20 10,30 10,30 0,20 0)))");
    EXPECT_EQ(polygon->GeometryType(), esriGeometryPolygon);
    // Rings are held in one flat list whatever polygon they came from: two exteriors and one hole
    // make three, of which two count as exterior.
    EXPECT_EQ(IGeometryCollectionPtr(polygon)->GeometryCount(), 3);
    EXPECT_EQ(IPolygonPtr(polygon)->ExteriorRingCount(), 2);
    EXPECT_EQ(from_wkt("MULTILINESTRING ((0 0,1 1),(2 2,3 3))")->GeometryType(), esriGeometryPolyline);
    EXPECT_TRUE(IZAwarePtr(from_wkt("POINT Z (1 2 3)"))->ZAware());
    EXPECT_TRUE(IMAwarePtr(from_wkt("POINT M (1 2 3)"))->MAware());
    EXPECT_FALSE(geometry_to_ogr(nullptr));
}

TEST(OgrGeometry, ArcsStayArcsAndAreDensifiedOnTheWayOut)
{
    IGeometryPtr arc = from_wkt("CIRCULARSTRING (10 0,0 10,-10 0)");
    ASSERT_EQ(arc->GeometryType(), esriGeometryPolyline);
    ISegmentCollectionPtr segments(arc);
    ASSERT_EQ(segments->SegmentCount(), 1);
    EXPECT_EQ(segments->Segment(0)->GeometryType(), esriGeometryCircularArc);
    // Half a circle of radius 10 is 10 * pi = 31.4159 long, which shows the length follows the arc
    // and not the chord of 20.
    EXPECT_NEAR(ICurvePtr(arc)->Length(), 31.4159, 1e-3);
    const auto out = geometry_to_ogr(arc);
    ASSERT_EQ(wkbFlatten(out->getGeometryType()), wkbLineString);
    EXPECT_GT(out->toLineString()->getNumPoints(), 10);

    // The arc starts and ends at 0 0 and passes through 2 0, which OGR reads as a full circle with
    // centre 1 0 and radius 1, so its area is pi.
    IGeometryPtr circle = from_wkt("CURVEPOLYGON (CIRCULARSTRING (0 0,2 0,0 0))");
    IAreaPtr ring(IGeometryCollectionPtr(circle)->Geometry(0));
    EXPECT_NEAR(ring->Area(), -3.14159, 1e-4) << "counter-clockwise until simplified";
    ITopologicalOperatorPtr(circle)->Simplify();
    // The ring is fetched again because Simplify may have replaced the one held before. Its area
    // is now positive, so it has been turned clockwise.
    ring = IGeometryCollectionPtr(circle)->Geometry(0);
    EXPECT_NEAR(ring->Area(), 3.14159, 1e-4);
    EXPECT_NEAR(IAreaPtr(circle)->Area(), 3.14159, 1e-4);
    // Turning the ring round must not break it into straight segments.
    EXPECT_EQ(ISegmentCollectionPtr(circle)->Segment(0)->GeometryType(), esriGeometryCircularArc);
}

TEST(OgrGeometry, UnsupportedTypesAreRefusedClearly)
{
    OGRGeometry* parsed = nullptr;
    OGRGeometryFactory::createFromWkt("TIN (((0 0,0 1,1 0,0 0)))", nullptr, &parsed);
    std::unique_ptr<OGRGeometry> tin(parsed);
    // Checked first, so that a failed parse isn't mistaken for a refused conversion.
    ASSERT_TRUE(tin);
    try {
        geometry_from_ogr(*tin, nullptr);
        FAIL();
    } catch (const _com_error& error) {
        EXPECT_EQ(error.Error(), E_INVALIDARG);
        // The message has to name the type, so a caller can tell what was refused.
        EXPECT_NE(error.Description().find(L"TIN"), std::wstring::npos);
    }
}

}  // namespace
