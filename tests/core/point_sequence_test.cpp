/*
 * Checks the helpers that put points and curves in counter-clockwise order about their centre and
 * build geometries from them, along with those that find repeated points, branch points and means.
 * The angle function gives the sort key, the ordering turns it into indices, and the add and join
 * functions apply such an order to point collections and curves. Points are compared by exact
 * coordinates, with no tolerance. Most results are checked as text, so a wrong order or a lost
 * vertex shows up directly in the failure message.
 */
#include <gtest/gtest.h>
#include <ogr_geometry.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/point_sequence.h"
#include "platform/com/com_error.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/interfaces.h"
#include "platform/geometry/ogr_geometry.h"
#include "platform/geometry/spatial_reference.h"

namespace {

using utils::shared_point;

const double pi = std::acos(-1.0);

TEST(PointAngle, RunsCounterClockwiseFromTheRight)
{
    // Angles run from 0 up to, but not including, a full turn, so straight down is 3 pi / 2 and
    // not -pi / 2. A point on the centre itself has no direction and gives 0.
    const struct {
        shared_point centre, point;
        double expected;
    } cases[] = {
        {{0, 0}, {1, 0}, 0},           {{0, 0}, {0, 1}, pi / 2},
        {{0, 0}, {-1, 0}, pi},         {{0, 0}, {0, -1}, 3 * pi / 2},
        {{0, 0}, {0, 0}, 0},           {{0, 0}, {1, 1}, pi / 4},
        {{0, 0}, {-1, 1}, 3 * pi / 4}, {{0, 0}, {-1, -1}, 5 * pi / 4},
        {{0, 0}, {1, -1}, 7 * pi / 4}, {{10, 10}, {10, 12}, pi / 2},
        {{10, 10}, {7, 10}, pi},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(utils::point_angle(c.centre, c.point), c.expected, 1e-12)
            << c.point.x - c.centre.x << "," << c.point.y - c.centre.y;
}

TEST(OrderByAngle, SortsByAngleThenNearerFirstThenInputOrder)
{
    // The result lists positions in the input, not points. In the second case (3 0) and (1 0) both
    // have angle 0, so the nearer one, index 2, comes before index 0, and (-4 0) at angle pi is
    // last. In the third the two equal points (2 2) keep their input order, 0 before 2.
    const struct {
        std::vector<shared_point> points;
        std::vector<std::size_t> expected;
    } cases[] = {
        {{{1, 1}, {-1, -1}, {1, -1}, {-1, 1}}, {0, 3, 1, 2}},
        {{{3, 0}, {-4, 0}, {1, 0}}, {2, 0, 1}},
        {{{2, 2}, {1, 1}, {2, 2}, {0, -5}}, {1, 0, 2, 3}},
        {{}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(utils::order_by_angle({0, 0}, c.points), c.expected);
}

std::string text(const std::vector<shared_point>& points)
{
    // An empty list gives an empty text, which is how the cases below write "nothing found".
    std::ostringstream out;
    for (const auto& p : points)
        out << "(" << p.x << " " << p.y << ")";
    return out.str();
}

TEST(RepeatedThrice, GivesPointsMetThreeTimesOnceInAscendingOrder)
{
    // Three is a minimum and each point is given once: (5 5) occurs three times and (1 1) four
    // times, yet both appear singly. Points 1e-12 apart count as different, and NaN is not equal
    // even to itself, so three such points are no repetition.
    const struct {
        std::vector<shared_point> points;
        const char* expected;
    } cases[] = {
        {{{0, 0}, {1, 0}, {0, 0}, {0, 1}, {0, 0}, {-1, 0}}, "(0 0)"},
        {{{0, 0}, {1, 0}, {0, 0}, {0, 1}}, ""},
        {{{5, 5}, {1, 1}, {5, 5}, {1, 1}, {5, 5}, {1, 1}, {1, 1}, {9, 9}}, "(1 1)(5 5)"},
        {{{1, 2}, {1, 1}, {1, 2}, {1, 1}, {1, 2}}, "(1 2)"},
        {{{0, 0}, {0, 1e-12}, {1e-12, 0}}, ""},
        {{{NAN, 0}, {NAN, 0}, {NAN, 0}}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text(utils::repeated_thrice(c.points)), c.expected) << text(c.points);
}

IGeometryPtr from_wkt(const char* wkt)
{
    OGRGeometry* parsed = nullptr;
    if (OGRGeometryFactory::createFromWkt(wkt, nullptr, &parsed) != OGRERR_NONE)
        throw std::invalid_argument(wkt);
    // Takes over the parsed geometry, which createFromWkt leaves to the caller, so it is released
    // on each way out.
    const std::unique_ptr<OGRGeometry> owned(parsed);
    return geometry_from_ogr(*owned, nullptr);
}

// "x y,x y,..." of every vertex, parts one after the other.
std::string vertices(IUnknown* geometry)
{
    // The assignment asks the geometry for its point collection, so the helper serves multipoints,
    // lines and polygons alike.
    IPointCollectionPtr points = geometry;
    std::ostringstream out;
    for (long i = 0; i < points->PointCount(); ++i) {
        const IPointPtr p = points->Point(i);
        out << (i ? "," : "") << p->X() << " " << p->Y();
    }
    return out.str();
}

std::vector<utils::shared_point_ptr> shared_points(const std::vector<shared_point>& points)
{
    std::vector<utils::shared_point_ptr> shared;
    // Goes through a platform point and back, so the tests feed points made by the conversion and
    // not built by hand.
    for (const auto& p : points)
        shared.push_back(utils::to_shared_point(utils::make_point(p)));
    return shared;
}

TEST(AddPointsByAngle, AppendsCounterClockwiseAboutTheCentroid)
{
    // The centre is the mean of the points: in the second case 40/4 = 10 on both axes, which gives
    // the same order as the first. In the third it is (0 0), so (1 0) and (3 0) share angle 0 and
    // the nearer goes first. No points leave the collection empty.
    const struct {
        std::vector<shared_point> points;
        const char* expected;
    } cases[] = {
        {{{1, 1}, {-1, -1}, {1, -1}, {-1, 1}}, "1 1,-1 1,-1 -1,1 -1"},
        {{{11, 11}, {9, 9}, {11, 9}, {9, 11}}, "11 11,9 11,9 9,11 9"},
        {{{3, 0}, {-4, 0}, {1, 0}}, "1 0,3 0,-4 0"},
        {{}, ""},
    };
    for (const auto& c : cases) {
        const IGeometryPtr multipoint = create_geometry(esriGeometryMultipoint);
        utils::add_points_by_angle(shared_points(c.points), IPointCollectionPtr(multipoint));
        EXPECT_EQ(vertices(multipoint), c.expected);
    }
}

TEST(AddPointsByAngle, GivesAPolygonThatSimplifiesToAClockwiseRing)
{
    IPolygonPtr polygon = create_geometry(esriGeometryPolygon);
    utils::add_points_by_angle(shared_points({{0, 0}, {4, 4}, {4, 0}, {0, 4}}), IPointCollectionPtr(polygon));
    // The four vertices take 15 characters. Comparing just that prefix leaves it open whether a
    // closing vertex follows.
    EXPECT_EQ(vertices(polygon).substr(0, 15), "4 4,0 4,0 0,4 0");

    // Clearing the flag makes Simplify do its work; a polygon still marked as simple could be left
    // as it is. The vertices go in counter-clockwise, while exterior rings run clockwise, so
    // Simplify has to turn the ring.
    ITopologicalOperator2Ptr(polygon)->put_IsKnownSimple_2(false);
    ITopologicalOperatorPtr(polygon)->Simplify();
    const auto rings = polygon->QueryExteriorRings();
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_TRUE(rings[0]->IsExterior());
    EXPECT_DOUBLE_EQ(IAreaPtr(polygon)->Area(), 16);
}

TEST(AddPointsByAngle, GivesAPolylineAroundTheCentroid)
{
    IPolylinePtr polyline = create_geometry(esriGeometryPolyline);
    utils::add_points_by_angle(shared_points({{0, 2}, {-2, 0}, {2, 0}, {0, -2}}), IPointCollectionPtr(polyline));
    // The line stays open: it ends at the fourth point and does not return to (2 0).
    EXPECT_EQ(vertices(polyline), "2 0,0 2,-2 0,0 -2");
}

// The sides of the square (0 0)-(2 2) as parts of one polyline, in any direction.
struct join_case {
    // Input curves as WKT, one part per side.
    const char* curves;
    const char* reoriented;  // the input after the join
    // The start of the joined polygon's vertices, before Simplify. A corner where two curves meet
    // appears twice, once from each curve.
    const char* ring;
};

TEST(JoinCurvesByAngle, ChainsCurvesCounterClockwiseAndSimplifiesToAClockwiseRing)
{
    // In the first case the right side (2 2,2 0) runs clockwise, so it becomes (2 0,2 2), and the
    // left side is turned likewise. The joined ring then starts with the top side, which leaves
    // from (2 2), and goes on by left, bottom and right, whatever the order of the parts in the
    // input.
    const join_case cases[] = {
        // Alternating directions: the right and left sides get reversed.
        {"MULTILINESTRING ((0 0,2 0),(2 2,2 0),(2 2,0 2),(0 0,0 2))", "0 0,2 0,2 0,2 2,2 2,0 2,0 2,0 0",
         "2 2,0 2,0 2,0 0,0 0,2 0,2 0,2 2"},
        // All clockwise: every side reversed.
        {"MULTILINESTRING ((0 0,0 2),(0 2,2 2),(2 2,2 0),(2 0,0 0))", "0 2,0 0,2 2,0 2,2 0,2 2,0 0,2 0",
         "2 2,0 2,0 2,0 0,0 0,2 0,2 0,2 2"},
        // Sides of several vertices.
        {"MULTILINESTRING ((0 0,1 0,2 0,2 1),(2 2,0 2),(0 2,0 1,0 0),(2 1,2 2))",
         "0 0,1 0,2 0,2 1,2 2,0 2,0 2,0 1,0 0,2 1,2 2", "2 2,0 2,0 2,0 1,0 0,0 0,1 0,2 0,2 1,2 1,2 2"},
    };
    for (const auto& c : cases) {
        const IGeometryPtr curves = from_wkt(c.curves);
        IPolygonPtr polygon = utils::join_curves_by_angle(IGeometryCollectionPtr(curves));
        // The join turns curves in place, so the caller's geometry changes. Code that still needs
        // the old directions must copy the curves first.
        EXPECT_EQ(vertices(curves), c.reoriented) << c.curves;
        // A prefix is compared because a closing vertex may follow the listed ones.
        EXPECT_EQ(vertices(polygon).substr(0, std::string(c.ring).size()), c.ring) << c.curves;

        ITopologicalOperator2Ptr(polygon)->put_IsKnownSimple_2(false);
        ITopologicalOperatorPtr(polygon)->Simplify();
        const auto rings = polygon->QueryExteriorRings();
        ASSERT_EQ(rings.size(), 1u) << c.curves;
        EXPECT_TRUE(rings[0]->IsExterior()) << c.curves;
        EXPECT_DOUBLE_EQ(IAreaPtr(polygon)->Area(), 4) << c.curves;
    }
}

TEST(JoinCurvesByAngle, TakesTheCurvesOfABagItself)
{
    const IGeometryPtr bag = create_geometry(esriGeometryBag);
    const IGeometryPtr up = from_wkt("LINESTRING (2 0,2 2)");
    const IGeometryPtr down = from_wkt("LINESTRING (0 2,0 0)");
    const IGeometryPtr top = from_wkt("LINESTRING (0 2,2 2)");
    IGeometryCollectionPtr(bag)->AddGeometry(up);
    IGeometryCollectionPtr(bag)->AddGeometry(down);
    IGeometryCollectionPtr(bag)->AddGeometry(top);

    // The bag refers to the very curves added to it, so the turn is visible through the variables
    // above. Just the top side ran clockwise and changes. The bottom side is absent, which the
    // join accepts.
    utils::join_curves_by_angle(IGeometryCollectionPtr(bag));
    EXPECT_EQ(vertices(up), "2 0,2 2");
    EXPECT_EQ(vertices(top), "2 2,0 2");
    EXPECT_EQ(vertices(down), "0 2,0 0");
}

TEST(JoinCurvesByAngle, GivesAnEmptyPolygonForNoCurvesAndFailsOnOtherMembers)
{
    const IGeometryPtr none = create_geometry(esriGeometryBag);
    // No curves is not an error: the result is a polygon without vertices, not null.
    const IPolygonPtr empty = utils::join_curves_by_angle(IGeometryCollectionPtr(none));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->IsEmpty());

    const IGeometryPtr mixed = create_geometry(esriGeometryBag);
    IGeometryCollectionPtr(mixed)->AddGeometry(from_wkt("LINESTRING (0 0,1 1)"));
    IGeometryCollectionPtr(mixed)->AddGeometry(from_wkt("POINT (1 1)"));
    // Caught by hand so that the error code can be checked: a point does not support the curve
    // interface, and the join reports that instead of skipping the member.
    try {
        utils::join_curves_by_angle(IGeometryCollectionPtr(mixed));
        ADD_FAILURE() << "a point joined as a curve";
    } catch (const _com_error& e) {
        EXPECT_EQ(e.Error(), E_NOINTERFACE);
    }
}

TEST(FindBranchPoints, GivesEndsWhereThreeOrMoreCurvesMeet)
{
    // Curve ends are counted, whether they are starts or finishes. In the fourth case (5 5) and (0
    // 0) each have three ends, but (1 0) has two and is left out. A closed curve puts two ends on
    // one point, so a single further curve makes a branch there.
    const std::pair<const char*, const char*> cases[] = {
        {"MULTILINESTRING ((0 0,1 0),(0 0,0 1),(-1 -1,0 0))", "(0 0)"},
        {"MULTILINESTRING ((0 0,1 0),(0 1,0 0))", ""},
        {"MULTILINESTRING ((0 0,1 0))", ""},
        {"MULTILINESTRING ((5 5,0 0),(0 0,1 0),(1 0,5 5),(5 5,9 9),(0 0,3 3))", "(0 0)(5 5)"},
        {"MULTILINESTRING ((0 0,1 0),(0 0.000000000001,0 1),(0.000000000001 0,1 1))", ""},
        // Both ends of a closed curve count.
        {"MULTILINESTRING ((0 0,1 0,1 1,0 0),(0 0,-1 0))", "(0 0)"},
    };
    for (const auto& [wkt, expected] : cases) {
        std::vector<shared_point> found;
        for (const auto& p : utils::find_branch_points(IGeometryCollectionPtr(from_wkt(wkt))))
            found.push_back(*p);
        EXPECT_EQ(text(found), expected) << wkt;
    }
}

TEST(MeanPoint, AveragesTheVerticesWithTheCollectionsSpatialReference)
{
    const IGeometryPtr multipoint = from_wkt("MULTIPOINT (0 0,2 0,4 6)");
    const ISpatialReferencePtr wgs84 = create_spatial_reference_environment()->CreateSpatialReference(4326);
    // from_wkt attaches no reference, so the one found on the mean can come just from this line.
    multipoint->put_SpatialReference(wgs84);

    const IPointPtr mean = utils::mean_point(IPointCollectionPtr(multipoint));
    ASSERT_TRUE(mean);
    EXPECT_DOUBLE_EQ(mean->X(), 2);
    EXPECT_DOUBLE_EQ(mean->Y(), 2);
    ASSERT_TRUE(mean->SpatialReference());
    EXPECT_EQ(ISpatialReferenceInfoPtr(mean->SpatialReference())->FactoryCode(), 4326);

    // The closing vertex counts as well: the ring has five vertices, so the mean is 6/5 = 1.2 on
    // each axis and not the centre 1.5.
    const IPointPtr of_ring = utils::mean_point(IPointCollectionPtr(from_wkt("POLYGON ((0 0,0 3,3 3,3 0,0 0))")));
    ASSERT_TRUE(of_ring);
    EXPECT_DOUBLE_EQ(of_ring->X(), 1.2);
    EXPECT_DOUBLE_EQ(of_ring->Y(), 1.2);

    // An empty collection and a null one both give no point, so callers must test the result.
    EXPECT_FALSE(utils::mean_point(IPointCollectionPtr(from_wkt("MULTIPOINT EMPTY"))));
    EXPECT_FALSE(utils::mean_point(nullptr));
}

}  // namespace
