/*
 * Checks how an envelope's four bounds respond to being set, grown, merged, recentred and emptied,
 * and how envelopes are taken from other geometries. The tests in the first half work on one
 * envelope in sequence, so each expected result is the starting point of the next step and
 * reordering calls changes the numbers.
 */
#include <gtest/gtest.h>

#include "platform/com/com_error.h"
#include "platform/geometry/envelope.h"
#include "platform/geometry/interfaces.h"
#include "platform/geometry/point.h"
#include "platform/geometry/polygon.h"
#include "tests/platform/geometry/geometry_wkt.h"

using velkor::test::from_wkt;
using velkor::test::to_wkt;

namespace {

IEnvelopePtr make_envelope(double xmin, double ymin, double xmax, double ymax)
{
    IEnvelopePtr envelope = com::make<Envelope>();
    envelope->PutCoords(xmin, ymin, xmax, ymax);
    return envelope;
}

void expect_bounds(IEnvelope* e, double xmin, double ymin, double xmax, double ymax)
{
    EXPECT_DOUBLE_EQ(e->XMin(), xmin);
    EXPECT_DOUBLE_EQ(e->YMin(), ymin);
    EXPECT_DOUBLE_EQ(e->XMax(), xmax);
    EXPECT_DOUBLE_EQ(e->YMax(), ymax);
}

TEST(Envelope, ExpandUnionAndCenter)
{
    IEnvelopePtr e = make_envelope(10, 0, 0, 20);  // corners in any order
    expect_bounds(e, 0, 0, 10, 20);
    // With true the factors are ratios about the centre: width 10 becomes 11, so each side moves
    // 0.5, and height 20 becomes 22, so each moves 1.
    e->Expand(1.1, 1.1, true);
    expect_bounds(e, -0.5, -1, 10.5, 21);
    // With false the values are distances added on every side: -0.5 - 0.5 gives -1, and 21 + 1
    // gives 22.
    e->Expand(0.5, 1, false);
    expect_bounds(e, -1, -2, 11, 22);

    e->Union(make_envelope(30, 30, 40, 40));
    expect_bounds(e, -1, -2, 40, 40);
    e->Union(com::make<Envelope>());  // an empty one changes nothing
    expect_bounds(e, -1, -2, 40, 40);

    IPointPtr centre = com::make<Point>();
    centre->PutCoords(0, 0);
    // The size of 41 by 42 is kept, so the bounds lie half of each from the origin.
    e->CenterAt(centre);
    expect_bounds(e, -20.5, -21, 20.5, 21);
}

TEST(Envelope, EmptyEnvelope)
{
    IEnvelopePtr e = com::make<Envelope>();
    EXPECT_TRUE(e->IsEmpty());
    EXPECT_EQ(e->Width(), 0.0);
    // Expanding by a distance must not turn an empty envelope into a real one around some default
    // position.
    e->Expand(2, 2, false);
    EXPECT_TRUE(e->IsEmpty());
    IEnvelopePtr other = make_envelope(1, 2, 3, 4);
    other->SetEmpty();
    EXPECT_TRUE(other->IsEmpty());
    EXPECT_THROW(e->put_Width(3), _com_error);
    EXPECT_TRUE(from_wkt("POLYGON EMPTY")->Envelope()->IsEmpty());
}

TEST(Envelope, OfGeometriesWithZ)
{
    IEnvelopePtr e = from_wkt("LINESTRING Z (0 5 1,10 -5 7)")->Envelope();
    expect_bounds(e, 0, -5, 10, 5);
    EXPECT_EQ(e->ZMin(), 1);
    EXPECT_EQ(e->ZMax(), 7);
    EXPECT_EQ(e->Width(), 10);
    EXPECT_EQ(e->Height(), 10);
}

TEST(Envelope, AsRectangleStartsAtTheUpperRightCornerClockwise)
{
    IGeometryPtr polygon = com::make<Polygon>();
    ISegmentCollectionPtr(polygon)->SetRectangle(make_envelope(0, 0, 4, 2));
    // Clockwise order also gives the positive area checked next, 4 * 2 = 8.
    EXPECT_EQ(to_wkt(polygon), "POLYGON ((4 2,4 0,0 0,0 2,4 2))");
    EXPECT_DOUBLE_EQ(IAreaPtr(polygon)->Area(), 8.0);
}

}  // namespace
