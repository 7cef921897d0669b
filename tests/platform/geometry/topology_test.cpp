/*
 * Exercises the topological operators on small shapes whose results can be worked out by hand.
 * Inputs come from WKT, and results are compared with expected WKT by same_shape, with the
 * geometry type checked separately where an empty or degenerate result could change it. The
 * operators hand back results in different ways: the overlays return a new geometry, Clip changes
 * its own shape, QueryClipped fills one supplied by the caller, and Cut sets two output pointers.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/com/com_error.h"
#include "platform/geometry/envelope.h"
#include "platform/geometry/geometry_error.h"
#include "platform/geometry/interfaces.h"
#include "platform/geometry/polygon.h"
#include "tests/platform/geometry/geometry_wkt.h"

using velkor::test::from_wkt;
using velkor::test::same_shape;
using velkor::test::to_wkt;

namespace {

IEnvelopePtr make_envelope(double xmin, double ymin, double xmax, double ymax)
{
    IEnvelopePtr envelope = com::make<Envelope>();
    envelope->PutCoords(xmin, ymin, xmax, ymax);
    return envelope;
}

struct IntersectCase {
    const char* a;
    const char* b;
    esriGeometryDimension dimension;
    // Checked even when the result is empty: an empty answer for dimension 1 is still a polyline.
    // A point operand gives a point, not a multipoint.
    esriGeometryType type;
    const char* expected;
};

TEST(Topology, IntersectGivesThePartOfTheAskedDimension)
{
    const char* left = "POLYGON ((0 0,0 2,2 2,2 0,0 0))";
    const char* overlapping = "POLYGON ((1 1,1 3,3 3,3 1,1 1))";
    const char* adjacent = "POLYGON ((2 0,2 2,4 2,4 0,2 0))";
    // The overlapping squares share the area from (1 1) to (2 2), but their outlines only cross at
    // (1 2) and (2 1). Dimension 0 returns those crossings and dimension 1 nothing. The adjacent
    // squares share only the edge x = 2, so they give a line and an empty polygon. For the line
    // through the square, dimension 0 gives the points of entry and exit.
    const IntersectCase cases[] = {
        {left, overlapping, esriGeometry2Dimension, esriGeometryPolygon, "POLYGON ((1 1,1 2,2 2,2 1,1 1))"},
        {left, overlapping, esriGeometry1Dimension, esriGeometryPolyline, "LINESTRING EMPTY"},
        {left, overlapping, esriGeometry0Dimension, esriGeometryMultipoint, "MULTIPOINT (1 2,2 1)"},
        {left, adjacent, esriGeometry2Dimension, esriGeometryPolygon, "POLYGON EMPTY"},
        {left, adjacent, esriGeometry1Dimension, esriGeometryPolyline, "LINESTRING (2 0,2 2)"},
        {left, "LINESTRING (-1 1,3 1)", esriGeometry1Dimension, esriGeometryPolyline, "LINESTRING (0 1,2 1)"},
        {left, "LINESTRING (-1 1,3 1)", esriGeometry0Dimension, esriGeometryMultipoint, "MULTIPOINT (0 1,2 1)"},
        {left, "MULTIPOINT (1 1,5 5)", esriGeometry0Dimension, esriGeometryMultipoint, "MULTIPOINT (1 1)"},
        {"POINT (1 1)", left, esriGeometry0Dimension, esriGeometryPoint, "POINT (1 1)"},
    };
    for (const auto& c : cases) {
        IGeometryPtr result = ITopologicalOperatorPtr(from_wkt(c.a))->Intersect(from_wkt(c.b), c.dimension);
        EXPECT_EQ(result->GeometryType(), c.type) << c.a << " / " << c.b;
        EXPECT_TRUE(same_shape(result, c.expected)) << c.a << " / " << c.b << " gave " << to_wkt(result);
    }
}

TEST(Topology, OverlaysKeepShapeHolesPartsAndZ)
{
    const char* square = "POLYGON Z ((0 0 5,0 10 5,10 10 5,10 0 5,0 0 5),(4 4 5,6 4 5,6 6 5,4 6 5,4 4 5))";
    // One operand serves all the overlays in turn, so none of them may alter it. It has Z while
    // the other operands have none, and the results must still be Z aware.
    ITopologicalOperatorPtr a(from_wkt(square));
    // The strip starting at x = 5 runs through the hole, which spans 4 to 6, so the hole turns
    // into a notch in the outline of both halves. The symmetric difference takes a polygon equal
    // to the hole and therefore fills it.
    const struct {
        IGeometryPtr result;
        const char* expected;
    } cases[] = {
        {a->Union(from_wkt("POLYGON ((20 0,20 10,30 10,30 0,20 0))")),
         "MULTIPOLYGON (((0 0,0 10,10 10,10 0,0 0),(4 4,6 4,6 6,4 6,4 4)),((20 0,20 10,30 10,30 0,20 0)))"},
        {a->Difference(from_wkt("POLYGON ((5 -1,5 11,11 11,11 -1,5 -1))")),
         "POLYGON ((0 0,0 10,5 10,5 6,4 6,4 4,5 4,5 0,0 0))"},
        {a->Intersect(from_wkt("POLYGON ((5 -1,5 11,11 11,11 -1,5 -1))"), esriGeometry2Dimension),
         "POLYGON ((5 0,5 4,6 4,6 6,5 6,5 10,10 10,10 0,5 0))"},
        {a->SymmetricDifference(from_wkt("POLYGON ((4 4,6 4,6 6,4 6,4 4))")), "POLYGON ((0 0,0 10,10 10,10 0,0 0))"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.result->GeometryType(), esriGeometryPolygon);
        EXPECT_TRUE(same_shape(c.result, c.expected)) << to_wkt(c.result);
        EXPECT_TRUE(IZAwarePtr(c.result)->ZAware());
    }
    // Vertices of the input keep their Z; new ones take theirs from it.
    IGeometryPtr difference = a->Difference(from_wkt("POLYGON ((5 -1,5 11,11 11,11 -1,5 -1))"));
    EXPECT_TRUE(IZAwarePtr(difference)->ZSimple());
    // All input vertices have Z 5, so the value holds whichever vertex comes first.
    EXPECT_EQ(IPointCollectionPtr(difference)->Point(0)->Z(), 5.0);
}

TEST(Topology, ClipKeepsTheTypeAndQueryClippedRefusesAnEmptyGeometry)
{
    const struct {
        const char* input;
        const char* expected;
    } cases[] = {
        {"LINESTRING (-5 5,15 5)", "LINESTRING (0 5,10 5)"},
        {"POLYGON ((-5 -5,-5 5,5 5,5 -5,-5 -5))", "POLYGON ((0 0,0 5,5 5,5 0,0 0))"},
        {"MULTIPOINT (1 1,10 10,20 20)", "MULTIPOINT (1 1,10 10)"},
        {"POINT (20 20)", "POINT EMPTY"},
    };
    for (const auto& c : cases) {
        IGeometryPtr shape = from_wkt(c.input);
        // Read beforehand because Clip works in place; the type must survive even when nothing is
        // left, as with the point at (20 20).
        const esriGeometryType type = shape->GeometryType();
        ITopologicalOperatorPtr(shape)->Clip(make_envelope(0, 0, 10, 10));
        EXPECT_EQ(shape->GeometryType(), type);
        EXPECT_TRUE(same_shape(shape, c.expected)) << c.input << " gave " << to_wkt(shape);
    }

    // QueryClipped writes into this existing polygon, so it has to be created first.
    IGeometryPtr clipped = com::make<Polygon>();
    ITopologicalOperatorPtr(from_wkt("POLYGON ((-5 -5,-5 5,5 5,5 -5,-5 -5))"))
        ->QueryClipped(make_envelope(0, 0, 10, 10), clipped);
    EXPECT_TRUE(same_shape(clipped, "POLYGON ((0 0,0 5,5 5,5 0,0 0))"));
    try {
        ITopologicalOperatorPtr(from_wkt("POLYGON EMPTY"))->QueryClipped(make_envelope(0, 0, 10, 10), clipped);
        // Reached only if the call above returns without throwing.
        FAIL() << "an empty geometry has nothing to clip";
    } catch (const _com_error& error) {
        // HRESULT_CODE keeps the low 16 bits, so severity and facility are not compared.
        EXPECT_EQ(HRESULT_CODE(error.Error()), GEOMETRY_E_CLIP_PASS_THROUGH_CODE);
    }
}

TEST(Topology, CutSplitsBySideOfTheCutter)
{
    const char* square = "POLYGON ((0 0,0 10,10 10,10 0,0 0))";
    // Sides follow the cutter's direction, so reversing it swaps the two results. The bent cutter
    // goes north to (5 5) and then east, leaving only the lower right 5 by 5 corner on its right.
    // The last target is crossed at (5 5) and (5 8): its two loose ends form a two-part left side,
    // and the middle stays one path on the right.
    const struct {
        const char* target;
        const char* cutter;
        const char* left;
        const char* right;
    } cases[] = {
        // Travelling north along x = 4, the left side is west.
        {square, "LINESTRING (4 -1,4 11)", "POLYGON ((0 0,0 10,4 10,4 0,0 0))", "POLYGON ((4 0,4 10,10 10,10 0,4 0))"},
        {square, "LINESTRING (4 11,4 -1)", "POLYGON ((4 0,4 10,10 10,10 0,4 0))", "POLYGON ((0 0,0 10,4 10,4 0,0 0))"},
        // A bent cutter: the corner piece lies outside its right turn.
        {square, "LINESTRING (5 -1,5 5,11 5)", "POLYGON ((0 0,0 10,10 10,10 5,5 5,5 0,0 0))",
         "POLYGON ((5 0,5 5,10 5,10 0,5 0))"},
        {"LINESTRING (0 5,10 5,10 8,0 8)", "LINESTRING (5 0,5 10)", "MULTILINESTRING ((0 5,5 5),(5 8,0 8))",
         "LINESTRING (5 5,10 5,10 8,5 8)"},
    };
    for (const auto& c : cases) {
        IGeometryPtr left, right;
        ITopologicalOperatorPtr(from_wkt(c.target))->Cut(IPolylinePtr(from_wkt(c.cutter)), left, right);
        EXPECT_TRUE(same_shape(left, c.left)) << c.target << " by " << c.cutter << ": left " << to_wkt(left);
        EXPECT_TRUE(same_shape(right, c.right)) << c.target << " by " << c.cutter << ": right " << to_wkt(right);
    }

    IGeometryPtr left, right;
    ITopologicalOperatorPtr(from_wkt(square))->Cut(IPolylinePtr(from_wkt("LINESTRING (20 0,20 10)")), left, right);
    // A cutter that misses the target gives two empty geometries, not null pointers, and the uncut
    // square is not assigned to either side.
    EXPECT_TRUE(left->IsEmpty());
    EXPECT_TRUE(right->IsEmpty());
}

TEST(Topology, BoundaryBufferAndHull)
{
    IGeometryPtr boundary =
        ITopologicalOperatorPtr(from_wkt("POLYGON ((0 0,0 10,10 10,10 0,0 0),(4 4,6 4,6 6,4 6,4 4))"))->Boundary();
    EXPECT_EQ(boundary->GeometryType(), esriGeometryPolyline);
    // One path for the outer ring and one for the hole.
    EXPECT_EQ(IGeometryCollectionPtr(boundary)->GeometryCount(), 2);

    IGeometryPtr ends = ITopologicalOperatorPtr(from_wkt("LINESTRING (0 0,5 0,5 5)"))->Boundary();
    EXPECT_TRUE(same_shape(ends, "MULTIPOINT (0 0,5 5)"));

    IGeometryPtr buffer = ITopologicalOperatorPtr(from_wkt("POINT (0 0)"))->Buffer(1.0);
    EXPECT_EQ(buffer->GeometryType(), esriGeometryPolygon);
    // A buffer is a polygon that approximates the circle, so the tolerance limits how coarse it
    // may be: an inscribed regular polygon with 64 sides has area 3.137 and passes, one with 32
    // sides has 3.121 and fails.
    EXPECT_NEAR(IAreaPtr(buffer)->Area(), 3.14, 0.01);

    IGeometryPtr hull = ITopologicalOperatorPtr(from_wkt("MULTIPOINT (0 0,10 0,5 5,5 1)"))->ConvexHull();
    // (5 1) lies inside the triangle and must not appear in the hull.
    EXPECT_TRUE(same_shape(hull, "POLYGON ((0 0,5 5,10 0,0 0))"));
    IGeometryPtr line_hull = ITopologicalOperatorPtr(from_wkt("MULTIPOINT (0 0,10 0)"))->ConvexHull();
    // Two points span no area, so the hull drops to a polyline; callers cannot count on a polygon.
    EXPECT_EQ(line_hull->GeometryType(), esriGeometryPolyline);
}

TEST(Topology, ForeignOrMissingArgumentsAreRefused)
{
    ITopologicalOperatorPtr square(from_wkt("POLYGON ((0 0,0 10,10 10,10 0,0 0))"));
    try {
        // A null operand must be reported as a _com_error with E_POINTER and a description; if the
        // call returns, FAIL ends the test.
        square->Union(nullptr);
        FAIL();
    } catch (const _com_error& error) {
        EXPECT_EQ(error.Error(), E_POINTER);
        EXPECT_FALSE(error.Description().empty());
    }
}

}  // namespace
