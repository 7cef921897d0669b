/*
 * Checks that taking a polygon area away from shapes leaves the right rest, or null when nothing
 * is left. An EraseArea is built once from the area, cuts it into tiles and then serves many erase
 * calls. The later tests vary the tile size, the number of tiles and the memory budget, and expect
 * the same result as from an undivided or fully loaded area. The last ones cover cancelling and an
 * empty area.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "operations/shape/erase_area.h"
#include "platform/com/com_error.h"
#include "platform/geometry/geometry_cancel.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/geometry/interfaces.h"
#include "tests/platform/geometry/geometry_wkt.h"

namespace velkor::test {
namespace {

// A null geometry counts as area 0, so a shape that was erased completely can be compared like the
// others.
double area_of(IGeometry* geometry)
{
    return geometry ? IAreaPtr(geometry)->Area() : 0.0;
}

TEST(EraseArea, TakesTheAreaAwayFromEachShape)
{
    // Two overlay squares that touch along x = 10.
    EraseArea area(from_wkt("MULTIPOLYGON (((0 0,0 10,10 10,10 0,0 0)),((10 0,10 10,20 10,20 0,10 0)))"));
    struct Case {
        const char* name;
        std::string shape;
        std::string expected;  // "NULL": nothing left
    };
    // Half inside: the shape spans 15 to 25 by 5 to 15 and loses 15 to 20 by 5 to 10, which leaves
    // an L. The seam x = 10 is interior to the two squares together, so a point on it goes, while
    // a point on the outer edge x = 20 stays. A line along the outer edge is taken away, unlike
    // the point.
    const Case cases[] = {
        {"inside", "POLYGON ((2 2,2 4,4 4,4 2,2 2))", "NULL"},
        {"inside across both squares", "POLYGON ((8 2,8 4,12 4,12 2,8 2))", "NULL"},
        {"outside", "POLYGON ((30 0,30 5,35 5,35 0,30 0))", "POLYGON ((30 0,30 5,35 5,35 0,30 0))"},
        {"half inside", "POLYGON ((15 5,15 15,25 15,25 5,15 5))",
         "POLYGON ((15 10,15 15,25 15,25 5,20 5,20 10,15 10))"},
        {"point inside on the seam", "POINT (10 5)", "NULL"},
        {"point on the boundary stays", "POINT (20 5)", "POINT (20 5)"},
        {"point outside", "POINT (25 5)", "POINT (25 5)"},
        {"horizontal line", "LINESTRING (-5 5,25 5)", "MULTILINESTRING ((-5 5,0 5),(20 5,25 5))"},
        {"line on the boundary is gone", "LINESTRING (0 10,20 10)", "NULL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const IGeometryPtr rest = area.erase(from_wkt(c.shape));
        if (c.expected == "NULL")
            EXPECT_EQ(rest, nullptr) << to_wkt(rest);
        else
            EXPECT_TRUE(rest && same_shape(rest, c.expected)) << to_wkt(rest);
    }
}

TEST(EraseArea, TilesOfALargeAreaLeaveNoSlivers)
{
    // A circle of 4096 vertices cut into tiles of at most 64.
    IGeometryPtr circle = ITopologicalOperatorPtr(from_wkt("POINT (0 0)"))->Buffer(100.0);
    IPolycurvePtr(circle)->Densify(0.2, 0.0);
    ITopologicalOperatorPtr(circle)->Simplify();
    EraseArea tiled(circle, 64);
    // The limit of 1048576 vertices per tile is far above the circle's count, so this area stays
    // in one piece and serves as the reference.
    EraseArea whole(circle, 1u << 20);
    EXPECT_GT(tiled.tile_count(), 16u);
    EXPECT_EQ(whole.tile_count(), 1u);

    // A band across the whole circle, a square around it with a hole in the middle, and a box over
    // its right edge.
    const std::string shapes[] = {
        "POLYGON ((-150 -20,-150 20,150 20,150 -20,-150 -20))",
        "POLYGON ((-120 -120,-120 120,120 120,120 -120,-120 -120),(-10 -10,10 -10,10 10,-10 10,-10 -10))",
        "POLYGON ((90 0,90 150,150 150,150 0,90 0))",
    };
    for (const std::string& wkt : shapes) {
        SCOPED_TRACE(wkt);
        const IGeometryPtr by_tiles = tiled.erase(from_wkt(wkt));
        const IGeometryPtr at_once = whole.erase(from_wkt(wkt));
        ASSERT_TRUE(by_tiles && at_once);
        // The tolerance grows with the shape: the band of 300 by 40 has area 12000 and may differ
        // by 0.000012.
        EXPECT_NEAR(area_of(by_tiles), area_of(at_once), 1e-9 * area_of(from_wkt(wkt)));
        // A sliver along a tile seam can be too small to show in the area, but it would add to
        // this count.
        EXPECT_EQ(IGeometryCollectionPtr(by_tiles)->GeometryCount(), IGeometryCollectionPtr(at_once)->GeometryCount());
    }
}

TEST(EraseArea, TilesHitAgainAfterManyOthersEraseTheSame)
{
    // More separate squares than the index keeps prepared at once, swept
    // twice: the second sweep hits tiles whose prepared forms went.
    constexpr int squares = 3000;
    std::string wkt = "MULTIPOLYGON (";
    for (int i = 0; i < squares; ++i) {
        // Square i spans x from 3i to 3i + 1, so gaps of 2 keep the squares apart and each one
        // forms a tile, as asserted below.
        const std::string x0 = std::to_string(3 * i), x1 = std::to_string(3 * i + 1);
        wkt += std::string(i ? "," : "") + "((" + x0 + " 0," + x0 + " 1," + x1 + " 1," + x1 + " 0," + x0 + " 0))";
    }
    EraseArea area(from_wkt(wkt + ")"));
    ASSERT_EQ(area.tile_count(), static_cast<std::size_t>(squares));
    for (int sweep = 0; sweep < 2; ++sweep)
        for (int i = 0; i < squares; ++i) {
            // Half of the square i is under the shape; the other half stays.
            const double x = 3 * i - 0.5;
            // For i = 1 the square is 3 to 4 and the shape 2.5 to 3.5, so 2.5 to 3 remains with
            // area 0.5.
            const std::string shape = "POLYGON ((" + std::to_string(x) + " 0," + std::to_string(x) + " 1," +
                std::to_string(x + 1) + " 1," + std::to_string(x + 1) + " 0," + std::to_string(x) + " 0))";
            const IGeometryPtr rest = area.erase(from_wkt(shape));
            ASSERT_NEAR(area_of(rest), 0.5, 1e-9) << "sweep " << sweep << ", square " << i;
        }
}

TEST(EraseArea, TilesKeptInAScratchFileEraseTheSame)
{
    // A circle of 4096 vertices in tiles of at most 64, all but a few of
    // them (or all) out of memory, against all of them in memory.
    IGeometryPtr circle = ITopologicalOperatorPtr(from_wkt("POINT (0 0)"))->Buffer(100.0);
    IPolycurvePtr(circle)->Densify(0.2, 0.0);
    ITopologicalOperatorPtr(circle)->Simplify();
    EraseArea in_memory(circle, 64);
    std::vector<std::string> shapes;
    // The bands are centred on y = -120 to 120 in steps of 20, with vertical lines at the same x
    // values. The outermost ones lie beyond the radius of 100, so shapes that miss the area are
    // covered too.
    for (int i = -6; i <= 6; ++i) {
        const std::string y0 = std::to_string(20 * i - 3), y1 = std::to_string(20 * i + 3);
        shapes.push_back("POLYGON ((-150 " + y0 + ",-150 " + y1 + ",150 " + y1 + ",150 " + y0 + ",-150 " + y0 + "))");
        shapes.push_back("LINESTRING (" + std::to_string(20 * i) + " -150," + std::to_string(20 * i) + " 150)");
    }
    shapes.push_back("POINT (100 0)");
    shapes.push_back("POINT (0 0)");
    // A budget of one byte can't hold any tile; 4096 bytes leaves room for a few.
    for (const std::size_t budget : {std::size_t{1}, std::size_t{4096}}) {
        EraseArea bounded(circle, 64, budget);
        ASSERT_EQ(bounded.tile_count(), in_memory.tile_count());
        for (int sweep = 0; sweep < 2; ++sweep)
            for (const std::string& wkt : shapes) {
                SCOPED_TRACE(std::to_string(budget) + " bytes: " + wkt);
                // Compares the full text, so vertices and their order must agree, not just the
                // area.
                EXPECT_EQ(to_wkt(bounded.erase(from_wkt(wkt))), to_wkt(in_memory.erase(from_wkt(wkt))));
            }
    }
}

// A cancelled difference ends the erase: the retry in geographic
// coordinates, which projects both shapes whole, is for failures only.
TEST(EraseArea, ACancelledDifferenceIsNotRetried)
{
    ISpatialReferencePtr utm = create_spatial_reference_environment()->CreateSpatialReference(32633);
    std::ostringstream text;
    text << "LINESTRING (";
    // The line steps 1 in x while y jumps between 0 and 999 above 5000000: 0, 919, 838 and so on.
    // It therefore crosses the box edges at 100 and 900 over and over, which makes the difference
    // long enough to be interrupted.
    for (int i = 0; i < 200'000; ++i)
        text << (i ? "," : "") << 500'000 + i << ' ' << 5'000'000 + (i * 7919) % 1000;
    text << ")";
    IGeometryPtr line = from_wkt(text.str());
    line->put_SpatialReference(utm);
    IGeometryPtr box =
        from_wkt("POLYGON ((500000 5000100,500000 5000900,600000 5000900,600000 5000100,500000 5000100))");
    box->put_SpatialReference(utm);
    EraseArea area(box);
    const geometry::CancelScope scope([] { return true; });
    // Waits until the cancel is really reported, so that it is in force before the erase begins.
    while (!geometry::cancel_requested()) {}
    try {
        area.erase(line);
        ADD_FAILURE() << "the erase went on after the cancel";
    } catch (const _com_error& error) {
        EXPECT_EQ(error.Error(), E_ABORT);
        EXPECT_EQ(error.Description(), L"The geometry operation Difference was cancelled.");
    }
}

TEST(EraseArea, AnEmptyAreaTakesNothing)
{
    EraseArea area(from_wkt("POLYGON EMPTY"));
    const IGeometryPtr shape = from_wkt("POLYGON ((0 0,0 1,1 1,1 0,0 0))");
    // Compares the pointers: with nothing to take away, the given shape itself comes back.
    EXPECT_EQ(area.erase(shape), shape);
}

}  // namespace
}  // namespace velkor::test
