#include <gtest/gtest.h>

#include "platform/com/com_error.h"
#include "platform/geometry/envelope.h"
#include "platform/geometry/interfaces.h"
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
