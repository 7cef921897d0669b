/*
 * Runs Simplify on shapes parsed from WKT and checks the result by point set, part count, ring
 * direction, Z values and the known-simple flag. One parameterised body handles the table of
 * general cases; separate tests cover winding, repeated vertices, deep nesting and the flag
 * itself. Simplify skips a shape marked as simple, so the table and nesting tests clear the flag
 * first, while the winding and vertex tests depend on from_wkt returning an unmarked shape.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "platform/geometry/interfaces.h"
#include "tests/platform/geometry/geometry_wkt.h"

using velkor::test::from_wkt;
using velkor::test::same_shape;
using velkor::test::to_wkt;

namespace {

struct SimplifyCase {
    // Becomes the suffix of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    std::string input;
    std::string expected;  // same point set
    // Size of the result's geometry collection: rings for a polygon, holes included, paths for a
    // polyline, points for a multipoint. An island in a hole gives 3.
    long parts;
};

// GoogleTest finds this overload through the argument's namespace and prints the WKT of a failing
// case; without it the parameter would show as raw bytes.
void PrintTo(const SimplifyCase& c, std::ostream* os)
{
    *os << c.input;
}

class Simplify : public ::testing::TestWithParam<SimplifyCase> {};

// Signed areas of the rings, counter-clockwise positive.
std::vector<double> ring_areas(IGeometry* polygon)
{
    std::vector<double> areas;
    IGeometryCollectionPtr rings(polygon);
    // Area() is positive for a clockwise ring, hence the minus: a clockwise 10 by 10 square yields
    // -100 here.
    for (long i = 0; i < rings->GeometryCount(); ++i)
        areas.push_back(-IAreaPtr(rings->Geometry(i))->Area());
    return areas;
}

TEST_P(Simplify, GivesTheExpectedShapeAndParts)
{
    const SimplifyCase& c = GetParam();
    IGeometryPtr shape = from_wkt(c.input);
    ITopologicalOperator2Ptr topology(shape);
    // Forces the work to be done; with the flag set, Simplify would leave the shape as it came.
    topology->put_IsKnownSimple_2(false);
    topology->Simplify();
    EXPECT_TRUE(topology->IsKnownSimple());
    // same_shape judges the points covered, not the structure, so the part count is checked as
    // well. The self-crossing line is expected as its own unsplit input, yet it meets itself at (5
    // 5) and falls into 3 paths: (0 0,5 5), the loop through (10 10) and (10 0), and (5 5,0 10).
    EXPECT_TRUE(same_shape(shape, c.expected)) << to_wkt(shape);
    EXPECT_EQ(IGeometryCollectionPtr(shape)->GeometryCount(), c.parts) << to_wkt(shape);
}

// In the courtyard row the rectangle from x = 25 to 35 closes the first polygon's notch. The
// enclosed notch is expected to be filled, with the small square left as its only hole: 2 rings.
// In the self-touching row the ring meets itself at (15 0) and splits into a large square and a
// triangle; the inner square becomes a hole: 3 rings.
INSTANTIATE_TEST_SUITE_P(
    Geometry, Simplify,
    ::testing::Values(
        SimplifyCase{"clockwise_square", "POLYGON ((0 0,0 10,10 10,10 0,0 0))", "POLYGON ((0 0,10 0,10 10,0 10,0 0))",
                     1},
        SimplifyCase{"counter_clockwise_square", "POLYGON ((0 0,10 0,10 10,0 10,0 0))",
                     "POLYGON ((0 0,10 0,10 10,0 10,0 0))", 1},
        SimplifyCase{"repeated_vertices", "POLYGON ((0 0,0 0,0 10,10 10,10 10,10 0,0 0))",
                     "POLYGON ((0 0,10 0,10 10,0 10,0 0))", 1},
        SimplifyCase{"open_ring_closed", "POLYGON ((0 0,0 10,10 10,10 0,1 0))", "POLYGON ((0 0,0 10,10 10,10 0,0 0))",
                     1},
        SimplifyCase{"bow_tie_becomes_two_triangles", "POLYGON ((0 0,10 10,10 0,0 10,0 0))",
                     "MULTIPOLYGON (((0 0,5 5,0 10,0 0)),((10 0,5 5,10 10,10 0)))", 2},
        SimplifyCase{"hole_given_clockwise", "POLYGON ((0 0,0 10,10 10,10 0,0 0),(2 2,2 8,8 8,8 2,2 2))",
                     "POLYGON ((0 0,10 0,10 10,0 10,0 0),(2 2,8 2,8 8,2 8,2 2))", 2},
        SimplifyCase{
            "island_in_hole",
            "MULTIPOLYGON (((0 0,0 30,30 30,30 0,0 0),(5 5,25 5,25 25,5 25,5 5)),((10 10,10 20,20 20,20 10,10 10)))",
            "MULTIPOLYGON (((0 0,0 30,30 30,30 0,0 0),(5 5,25 5,25 25,5 25,5 5)),((10 10,10 20,20 20,20 10,10 10)))",
            3},
        SimplifyCase{
            "island_with_every_ring_counter_clockwise",
            "POLYGON ((0 0,30 0,30 30,0 30,0 0),(5 5,25 5,25 25,5 25,5 5),(10 10,20 10,20 20,10 20,10 10))",
            "MULTIPOLYGON (((0 0,0 30,30 30,30 0,0 0),(5 5,25 5,25 25,5 25,5 5)),((10 10,10 20,20 20,20 10,10 10)))",
            3},
        // Rings that need rebuilding are rebuilt with whatever lies in or
        // across them, and only with that.
        SimplifyCase{"bow_tie_beside_island_in_lake",
                     "MULTIPOLYGON (((0 0,10 10,10 0,0 10,0 0)),((20 0,20 30,50 30,50 0,20 0),(25 5,45 5,45 25,25 "
                     "25,25 5)),((30 10,30 20,40 20,40 10,30 10)))",
                     "MULTIPOLYGON (((0 0,5 5,0 10,0 0)),((10 0,5 5,10 10,10 0)),((20 0,20 30,50 30,50 0,20 0),(25 "
                     "5,45 5,45 25,25 25,25 5)),((30 10,30 20,40 20,40 10,30 10)))",
                     5},
        SimplifyCase{
            "square_inside_a_self_touching_ring_becomes_its_hole",
            "MULTIPOLYGON (((0 0,0 30,30 30,30 0,15 0,15 -5,20 -5,15 0,0 0)),((10 10,10 20,20 20,20 10,10 10)))",
            "MULTIPOLYGON (((0 0,0 30,30 30,30 0,0 0),(10 10,20 10,20 20,10 20,10 10)),((15 0,20 -5,15 -5,15 0)))", 3},
        SimplifyCase{"square_in_a_courtyard_that_two_crossing_polygons_close",
                     "MULTIPOLYGON (((0 0,0 30,30 30,30 20,10 20,10 10,30 10,30 0,0 0)),((25 5,25 25,35 25,35 5,25 "
                     "5)),((15 12,15 18,20 18,20 12,15 12)))",
                     "POLYGON ((0 0,0 30,30 30,30 25,35 25,35 5,30 5,30 0,0 0),(15 12,20 12,20 18,15 18,15 12))", 2},
        SimplifyCase{"self_crossing_polyline", "LINESTRING (0 0,10 10,10 0,0 10)", "LINESTRING (0 0,10 10,10 0,0 10)",
                     3},
        SimplifyCase{"polyline_repeats", "LINESTRING (0 0,0 0,5 0,5 0,10 0)", "LINESTRING (0 0,10 0)", 1},
        SimplifyCase{"crossing_paths", "MULTILINESTRING ((0 5,10 5),(5 0,5 10))",
                     "MULTILINESTRING ((0 5,10 5),(5 0,5 10))", 4},
        SimplifyCase{"duplicate_points", "MULTIPOINT (1 1,2 2,1 1)", "MULTIPOINT (1 1,2 2)", 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SimplifyRings, ExteriorRingsClockwiseHolesCounterClockwiseForBothWindings)
{
    // In the first text both rings run the wrong way and must be flipped; in the second both
    // already run as wanted and must stay so.
    for (const char* wkt : {"POLYGON ((0 0,10 0,10 10,0 10,0 0),(2 2,2 8,8 8,8 2,2 2))",
                            "POLYGON ((0 0,0 10,10 10,10 0,0 0),(2 2,8 2,8 8,2 8,2 2))"}) {
        IGeometryPtr shape = from_wkt(wkt);
        ITopologicalOperatorPtr(shape)->Simplify();
        const auto areas = ring_areas(shape);
        ASSERT_EQ(areas.size(), 2u) << wkt;
        EXPECT_LT(areas[0], 0.0) << "exterior ring runs clockwise: " << wkt;
        EXPECT_GT(areas[1], 0.0) << "interior ring runs counter-clockwise: " << wkt;
        // 100 for the square less 36 for the 6 by 6 hole.
        EXPECT_DOUBLE_EQ(IAreaPtr(shape)->Area(), 64.0);
        IPolygonPtr polygon(shape);
        ASSERT_EQ(polygon->ExteriorRingCount(), 1);
        EXPECT_EQ(polygon->InteriorRingCount(polygon->QueryExteriorRings().front()), 1);
    }
}

TEST(SimplifyRings, RepeatedVerticesAreDroppedAndZKept)
{
    IGeometryPtr shape = from_wkt("POLYGON Z ((0 0 1,0 0 1,0 10 2,10 10 3,10 10 3,10 0 4,0 0 1))");
    ITopologicalOperatorPtr(shape)->Simplify();
    IPointCollectionPtr points(shape);
    // Seven input vertices lose the second (0 0) and the second (10 10); the five left include the
    // closing one.
    EXPECT_EQ(points->PointCount(), 5);
    EXPECT_TRUE(IZAwarePtr(shape)->ZSimple());
    // Counted from (0 0), index 2 is the corner (10 10) in either direction.
    EXPECT_EQ(points->Point(2)->Z(), 3.0);
}

// Squares about one centre, each with a hole of half its side, so that
// every square overlaps those inside it: the even-odd rule leaves the bands
// between rings of odd and even depth.
TEST(SimplifyRings, ManyRingsNestedInEachOtherGiveTheEvenOddBands)
{
    for (const int count : {3, 40, 300}) {
        SCOPED_TRACE(count);
        std::string wkt = "MULTIPOLYGON (";
        std::vector<double> sides;
        for (int k = 1; k <= count; ++k) {
            // Distances from the centre to an edge, so a ring covers 4 * r * r. Multiples of 0.5
            // are exact in a double and in the six decimals of std::to_string, so rings of equal
            // size coincide exactly.
            const double o = k, h = k / 2.0;
            sides.push_back(o);
            sides.push_back(h);
            auto square = [](double r) {
                const std::string a = std::to_string(-r), b = std::to_string(r);
                return "(" + a + " " + a + "," + a + " " + b + "," + b + " " + b + "," + b + " " + a + "," + a + " " +
                    a + ")";
            };
            wkt += std::string(k > 1 ? "," : "") + "(" + square(o) + "," + square(h) + ")";
        }
        wkt += ")";
        // Rings of one size are one line once noded; the faces between the
        // lines alternate from the largest.
        std::sort(sides.rbegin(), sides.rend());
        std::vector<double> kept = sides;
        kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
        // With 3 squares the distinct sizes are 3, 2, 1.5, 1 and 0.5, the 1 having occurred twice.
        // That gives five rings and an area of 4 * (9 - 4 + 2.25 - 1 + 0.25) = 26.
        double expected = 0.0;
        for (std::size_t i = 0; i < kept.size(); ++i)
            expected += (i % 2 ? -1.0 : 1.0) * 4.0 * kept[i] * kept[i];
        IGeometryPtr shape = from_wkt(wkt);
        ITopologicalOperator2Ptr topology(shape);
        topology->put_IsKnownSimple_2(false);
        topology->Simplify();
        EXPECT_NEAR(IAreaPtr(shape)->Area(), expected, 1e-6 * expected);
        EXPECT_EQ(IGeometryCollectionPtr(shape)->GeometryCount(), static_cast<long>(kept.size()));
    }
}

TEST(SimplifyFlag, SimplifyDoesNothingWhileKnownSimpleAndWorksOnceCleared)
{
    IGeometryPtr shape = from_wkt("POLYGON ((0 0,10 0,10 10,0 10,0 0))");
    ITopologicalOperator2Ptr topology(shape);
    topology->put_IsKnownSimple_2(true);
    topology->Simplify();
    // Takes Area() as it is, so the sign is the reverse of ring_areas: negative means
    // counter-clockwise.
    auto ring_area = [&] { return IAreaPtr(IGeometryCollectionPtr(shape)->Geometry(0))->Area(); };
    EXPECT_LT(ring_area(), 0.0) << "left counter-clockwise while marked simple";
    topology->put_IsKnownSimple_2(false);
    topology->Simplify();
    EXPECT_GT(ring_area(), 0.0);

    // Any change clears the flag again, also through a part.
    IPointPtr point = IPointCollectionPtr(shape)->Point(0);
    // The vertex goes in through the ring alone, yet the polygon's flag must drop, or the next
    // Simplify would skip a changed shape.
    IPointCollectionPtr(IGeometryCollectionPtr(shape)->Geometry(0))->AddPoint(point);
    EXPECT_FALSE(topology->IsKnownSimple());
}

}  // namespace
