#include <gtest/gtest.h>

#include "platform/com/com_error.h"
#include "platform/geometry/envelope.h"
#include "platform/geometry/interfaces.h"
#include "platform/geometry/point.h"
#include "tests/platform/geometry/geometry_wkt.h"

using velkor::test::from_wkt;

namespace {

TEST(Relations, PredicatesHaveTheirOgcMeaning)
{
    IRelationalOperatorPtr square(from_wkt("POLYGON ((0 0,0 10,10 10,10 0,0 0))"));
    const struct {
        const char* other;
        bool contains, within, disjoint, touches, overlaps, crosses;
    } cases[] = {
        {"POINT (5 5)", true, false, false, false, false, false},
        {"POINT (10 5)", false, false, false, true, false, false},  // on the boundary: not contained
        {"POINT (20 5)", false, false, true, false, false, false},
        {"POLYGON ((5 5,5 15,15 15,15 5,5 5))", false, false, false, false, true, false},
        {"LINESTRING (5 5,15 5)", false, false, false, false, false, true},
        {"POLYGON ((-1 -1,-1 11,11 11,11 -1,-1 -1))", false, true, false, false, false, false},
    };
    // Each case runs three times, so the later answers come from the prepared
    // form of the square.
    for (int round = 0; round < 3; ++round)
        for (const auto& c : cases) {
            IGeometryPtr other = from_wkt(c.other);
            EXPECT_EQ(square->Contains(other), c.contains) << c.other;
            EXPECT_EQ(square->Within(other), c.within) << c.other;
            EXPECT_EQ(square->Disjoint(other), c.disjoint) << c.other;
            EXPECT_EQ(square->Touches(other), c.touches) << c.other;
            EXPECT_EQ(square->Overlaps(other), c.overlaps) << c.other;
            EXPECT_EQ(square->Crosses(other), c.crosses) << c.other;
        }
}

// Tests of a prepared area go by the point's coordinates; they must follow
// every move of the point and every change of the area.
TEST(Relations, OnePointMovedBetweenTestsOfAPreparedArea)
{
    IGeometryPtr area = from_wkt("POLYGON ((0 0,0 10,10 10,10 0,0 0))");
    IRelationalOperatorPtr relation(area);
    IPointPtr point = com::make<Point>();
    const struct {
        double x, y;
        bool contains, touches, disjoint;
    } places[] = {
        {5, 5, true, false, false},
        {10, 5, false, true, false},
        {20, 5, false, false, true},
    };
    for (int round = 0; round < 3; ++round)
        for (const auto& p : places) {
            point->PutCoords(p.x, p.y);
            EXPECT_EQ(relation->Contains(point), p.contains) << p.x;
            EXPECT_EQ(relation->Touches(point), p.touches) << p.x;
            EXPECT_EQ(relation->Disjoint(point), p.disjoint) << p.x;
            EXPECT_EQ(IRelationalOperatorPtr(point)->Within(area), p.contains) << p.x;
        }

    // A Z plays no part; a GEOS form the point keeps from other work is used
    // while current and passed over once the point moves.
    point->PutCoords(5, 5);
    point->put_Z(100);
    EXPECT_TRUE(relation->Contains(point));
    ITopologicalOperatorPtr(point)->Buffer(1);
    EXPECT_TRUE(relation->Contains(point));
    point->PutCoords(15, 5);
    EXPECT_FALSE(relation->Contains(point));

    point->SetEmpty();
    EXPECT_FALSE(relation->Contains(point));
    EXPECT_TRUE(relation->Disjoint(point));

    // The prepared form follows a change of the area.
    point->PutCoords(25, 5);
    EXPECT_FALSE(relation->Contains(point));
    IGeometryCollectionPtr(area)->AddGeometry(
        IGeometryCollectionPtr(from_wkt("POLYGON ((20 0,20 10,30 10,30 0,20 0))"))->Geometry(0));
    EXPECT_TRUE(relation->Contains(point));
    EXPECT_TRUE(relation->Contains(point));
}

TEST(Relations, EqualsRelateAndTheEnvelopeBounds)
{
    IRelationalOperatorPtr square(from_wkt("POLYGON ((0 0,0 10,10 10,10 0,0 0))"));
    EXPECT_TRUE(square->Equals(from_wkt("POLYGON ((10 10,10 0,0 0,0 10,10 10))")));
    EXPECT_TRUE(square->Relate(from_wkt("POINT (5 5)"), L"T*****FF*"));
    EXPECT_FALSE(square->Relate(from_wkt("POINT (10 5)"), L"T*****FF*"));
    EXPECT_THROW(square->Relate(from_wkt("POINT (5 5)"), L"T*F"), _com_error);

    IEnvelopePtr box = com::make<Envelope>();
    box->PutCoords(0, 0, 10, 10);
    IRelationalOperatorPtr envelope(box);
    EXPECT_TRUE(envelope->Contains(from_wkt("POINT (10 5)")));
    EXPECT_TRUE(envelope->Contains(from_wkt("POINT (0 0)")));
    EXPECT_FALSE(envelope->Contains(from_wkt("POINT (10.5 5)")));
}

}  // namespace
