// The shape functions on real geometries.
#include <gtest/gtest.h>

#include <ogr_geometry.h>

#include <memory>
#include <string>
#include <vector>

#include "operations/expression/parse_expression.h"
#include "operations/expression/shape_helpers.h"
#include "platform/geometry/interfaces.h"
#include "platform/geometry/ogr_geometry.h"
#include "platform/geometry/spatial_reference.h"
#include "tests/platform/geometry/geometry_wkt.h"
#include "tests/operations/expression/expression_fixture.h"

namespace {

using velkor::test::from_wkt;

// A geometry without an OGR counterpart becomes the text "NULL", so a case can expect a missing
// shape in the same way as a real one.
std::string to_wkt(IGeometry* geometry)
{
    const auto converted = geometry_to_ogr(geometry);
    return converted ? converted->exportToWkt() : "NULL";
}

// The WKT of the expression's value, with the Shape field holding `shape`.
std::string shape_outcome(const std::wstring& text, const std::string& shape)
{
    // One table plays both parts: its fields serve the parser and its values serve as the row. The
    // shape must therefore be set before evaluate runs.
    velkor::test::TestTable table = velkor::test::standard_table();
    table.set_value(table.FindField(L"Shape"), VARIANT(from_wkt(shape)));
    const VARIANT value = parse_expression(text, &table)->evaluate(&table);
    // std::to_string writes six decimals, so an area of 4 is expected as "4.000000".
    if (value.vt() == VT_R8)
        return "R8 " + std::to_string(value.dblVal());
    // A value that is neither a double nor an object becomes "?", which matches no expected text
    // here and so fails the case.
    return value.vt() == VT_UNKNOWN ? to_wkt(IGeometryPtr(value.punkVal())) : "?";
}

struct Case {
    std::wstring text;
    std::string shape;
    std::string expected;
};

void expect_shape_outcomes(const std::vector<Case>& cases)
{
    for (const Case& c : cases)
        EXPECT_EQ(shape_outcome(c.text, c.shape), c.expected) << testing::PrintToString(c.text) << " of " << c.shape;
}

const std::string square = "POLYGON ((0 0,0 2,2 2,2 0,0 0))";
// The same square with its ring turned. Its signed area has the opposite sign, yet the measures
// must come out the same.
const std::string square_counter_clockwise = "POLYGON ((0 0,2 0,2 2,0 2,0 0))";

// A shape that lacks the measure gives 0 and not an error: a line has no area, and points have no
// length.
TEST(ShapeFunctions, MeasuresAfterSimplification)
{
    const std::vector<Case> cases = {
        {L"ShapeArea([Shape])", square, "R8 4.000000"},
        {L"ShapeArea([Shape])", square_counter_clockwise, "R8 4.000000"},
        {L"ShapeLength([Shape])", square, "R8 8.000000"},
        {L"ShapeArea([Shape])", "LINESTRING (0 0,3 4)", "R8 0.000000"},
        {L"ShapeLength([Shape])", "LINESTRING (0 0,3 4)", "R8 5.000000"},
        {L"ShapeLength([Shape])", "POINT (1 2)", "R8 0.000000"},
        {L"ShapeArea([Shape])", "MULTIPOINT (0 0,1 1)", "R8 0.000000"},
        {L"ShapeLength([Shape])", "MULTIPOINT (0 0,1 1)", "R8 0.000000"},
    };
    expect_shape_outcomes(cases);
}

// A shape that has no such point gives an empty point, not null: the ends of an empty line or the
// label point of a line. A single point is its own centroid, end and label point.
TEST(ShapeFunctions, PointsOfShapes)
{
    // The line is 10 long, so its centroid lies at 5, where the mean of its vertices would be
    // 3.25. The multipoint does use the mean: (0 + 2 + 4) / 3 and (0 + 0 + 6) / 3 give (2 2).
    const std::vector<Case> cases = {
        {L"Centroid([Shape])", square, "POINT (1 1)"},
        // Half way along the line, not the mean of its vertices.
        {L"Centroid([Shape])", "LINESTRING (0 0,1 0,2 0,10 0)", "POINT (5 0)"},
        {L"Centroid([Shape])", "MULTIPOINT (0 0,2 0,4 6)", "POINT (2 2)"},
        {L"Centroid([Shape])", "POINT (3 4)", "POINT (3 4)"},
        {L"Centroid([Shape])", "POLYGON EMPTY", "POINT EMPTY"},
        {L"FromPoint([Shape])", "LINESTRING (0 0,3 4)", "POINT (0 0)"},
        {L"ToPoint([Shape])", "LINESTRING (0 0,3 4)", "POINT (3 4)"},
        {L"FromPoint([Shape])", "POINT (1 2)", "POINT (1 2)"},
        {L"ToPoint([Shape])", "MULTIPOINT (0 0,1 1)", "POINT EMPTY"},
        {L"ToPoint([Shape])", "LINESTRING EMPTY", "POINT EMPTY"},
        {L"LabelPoint([Shape])", "LINESTRING (0 0,3 4)", "POINT EMPTY"},
        {L"LabelPoint([Shape])", "POINT (1 2)", "POINT (1 2)"},
        {L"LabelPoint([Shape])", square, "POINT (1 1)"},
    };
    expect_shape_outcomes(cases);
}

// The result type of a hull follows from the number of distinct points left: one gives a point,
// two a line. Points 0.000005 apart in x and y merge, points 0.00001 apart do not.
TEST(ShapeFunctions, EnvelopesAndHulls)
{
    // The hull spans the parts of a shape together: two unit squares with a gap of 2 between them
    // give 4 by 1. An empty multipoint yields an empty polygon, but a single point yields no
    // shape.
    const std::vector<Case> cases = {
        {L"ShapeArea(Envelope([Shape]))", "MULTIPOINT (1 1,4 3)", "R8 6.000000"},
        {L"ShapeArea(ConvexHull([Shape]))", "MULTIPOINT (0 0,4 0,4 4,0 4,2 2)", "R8 16.000000"},
        {L"ShapeArea(ConvexHull([Shape]))", "MULTIPOLYGON (((0 0,0 1,1 1,1 0,0 0)),((3 0,3 1,4 1,4 0,3 0)))",
         "R8 4.000000"},
        {L"ConvexHull([Shape])", "MULTIPOINT (1 1,1.000005 1.000005)", "POINT (1.000005 1.000005)"},
        {L"ConvexHull([Shape])", "MULTIPOINT (0 0,0.00001 0.00001)", "LINESTRING (0.00001 0.00001,0 0)"},
        {L"ShapeArea(ConvexHull([Shape]))", "MULTIPOINT (0 0,1 1,2 2)", "R8 0.000000"},
        {L"ConvexHull([Shape])", "MULTIPOINT EMPTY", "POLYGON EMPTY"},
        {L"ConvexHull([Shape])", "POINT (1 1)", "NULL"},
    };
    expect_shape_outcomes(cases);
}

TEST(ShapeFunctions, EnvelopeIsTheRectanglePolygon)
{
    velkor::test::TestTable table = velkor::test::standard_table();
    table.set_value(table.FindField(L"Shape"), VARIANT(from_wkt("LINESTRING (0 0,3 4)")));
    const VARIANT value = parse_expression(L"Envelope([Shape])", &table)->evaluate(&table);
    // Compares as shapes and not as WKT, so the test does not depend on the vertex at which the
    // rectangle starts.
    IRelationalOperatorPtr rectangle{value.punkVal()};
    ASSERT_TRUE(rectangle);
    EXPECT_TRUE(rectangle->Equals(from_wkt("POLYGON ((0 0,0 4,3 4,3 0,0 0))")));
}

// The two helpers differ for the same input: a hull comes back without a spatial reference, the
// mean of the points with one. Code that needs the reference on a hull has to set it itself.
TEST(ShapeFunctions, HullsDropTheSpatialReferenceMeanPointsKeepIt)
{
    IGeometryPtr points = from_wkt("MULTIPOINT (0 0,4 0,2 3)");
    points->put_SpatialReference(create_spatial_reference_environment()->CreateSpatialReference(4326));
    EXPECT_FALSE(velkor::convex_hull_helper(points)->SpatialReference());
    EXPECT_TRUE(velkor::centroid_helper(points)->SpatialReference());
}

// Even a null shape gives a real polygon object, so the result can be used without a null check,
// unlike that of the convex hull.
TEST(ShapeFunctions, AnEnvelopeOfNoShapeIsAnEmptyPolygon)
{
    const IGeometryPtr polygon = velkor::envelope_helper(nullptr);
    ASSERT_TRUE(polygon);
    EXPECT_EQ(polygon->GeometryType(), esriGeometryPolygon);
    EXPECT_TRUE(polygon->IsEmpty());
}

}  // namespace
