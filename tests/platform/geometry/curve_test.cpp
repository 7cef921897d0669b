/*
 * Checks measuring, cutting, reversing, smoothing and densifying of curves, both for whole
 * polylines and polygons and for single segments. Positions are given as a distance from the start
 * or as a share of the whole length, and that length runs on from part to part without counting
 * the gaps. Arcs, ellipses and Bezier curves have to be measured by their true shape until Densify
 * turns them into straight lines. Expected values come from simple figures and can be checked by
 * hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/geometry/bezier_curve.h"
#include "platform/geometry/circular_arc.h"
#include "platform/geometry/elliptic_arc.h"
#include "platform/geometry/interfaces.h"
#include "platform/geometry/line.h"
#include "platform/geometry/point.h"
#include "platform/geometry/polyline.h"
#include "tests/platform/geometry/geometry_wkt.h"

using velkor::test::from_wkt;
using velkor::test::same_shape;
using velkor::test::to_wkt;

namespace {

IPointPtr make_point(double x, double y)
{
    IPointPtr point = com::make<Point>();
    point->PutCoords(x, y);
    return point;
}

// A position along a curve and the point expected there. `distance` is a share from 0 to 1 when
// `as_ratio` is set, otherwise a length; `extension` decides what happens before the start or past
// the end.
struct PointAlongCase {
    const char* wkt;
    double distance;
    bool as_ratio;
    esriSegmentExtension extension;
    double x, y;
};

TEST(Curve, QueryPointWalksTheWholeLengthAcrossParts)
{
    // Past the end, 50 on a line of length 40 stops at (30, 10), or with the tangent extended goes
    // 10 further to (30, 20). In the two-part line, half of 10 + 30 is 20, which is 10 into the
    // second part: (100, 10).
    const PointAlongCase cases[] = {
        // An L of lengths 30 and 10: half of 40 lies on the first leg.
        {"LINESTRING (0 0,30 0,30 10)", 0.5, true, esriNoExtension, 20, 0},
        {"LINESTRING (0 0,30 0,30 10)", 35, false, esriNoExtension, 30, 5},
        {"LINESTRING (0 0,30 0,30 10)", 50, false, esriNoExtension, 30, 10},
        {"LINESTRING (0 0,30 0,30 10)", 50, false, esriExtendTangentAtTo, 30, 20},
        {"LINESTRING (0 0,30 0,30 10)", -5, false, esriExtendTangentAtFrom, -5, 0},
        {"LINESTRING (0 0,30 0,30 10)", -5, false, esriNoExtension, 0, 0},
        {"MULTILINESTRING ((0 0,10 0),(100 0,100 30))", 0.5, true, esriNoExtension, 100, 10},
        {"POLYGON ((0 0,0 10,10 10,10 0,0 0))", 0.25, true, esriNoExtension, 0, 10},
    };
    for (const auto& c : cases) {
        IPointPtr point = com::make<Point>();
        ICurvePtr(from_wkt(c.wkt))->QueryPoint(c.extension, c.distance, c.as_ratio, point);
        EXPECT_NEAR(point->X(), c.x, 1e-9) << c.wkt << " at " << c.distance;
        EXPECT_NEAR(point->Y(), c.y, 1e-9) << c.wkt << " at " << c.distance;
    }
}

TEST(Curve, GetSubcurveKeepsThePiecesBetweenTwoDistances)
{
    // Ratios 0.25 and 0.5 of length 40 are the distances 10 and 20. From 5 to 15 on the two-part
    // line takes 5 from each part and keeps them apart, and a piece of a polygon's outline comes
    // back as a polyline.
    const struct {
        const char* wkt;
        double from, to;
        bool as_ratio;
        const char* expected;
    } cases[] = {
        {"LINESTRING (0 0,30 0,30 10)", 10, 35, false, "LINESTRING (10 0,30 0,30 5)"},
        {"LINESTRING (0 0,30 0,30 10)", 0.25, 0.5, true, "LINESTRING (10 0,20 0)"},
        {"MULTILINESTRING ((0 0,10 0),(20 0,30 0))", 5, 15, false, "MULTILINESTRING ((5 0,10 0),(20 0,25 0))"},
        {"POLYGON ((0 0,0 10,10 10,10 0,0 0))", 5, 15, false, "LINESTRING (0 5,0 10,5 10)"},
    };
    for (const auto& c : cases) {
        ICurvePtr sub = ICurvePtr(from_wkt(c.wkt))->GetSubcurve(c.from, c.to, c.as_ratio);
        EXPECT_EQ(sub->GeometryType(), esriGeometryPolyline);
        EXPECT_TRUE(same_shape(sub, c.expected)) << c.wkt << " gave " << to_wkt(sub);
    }
}

TEST(Curve, QueryTangentGivesALineInTheDirectionOfTravel)
{
    ICurvePtr curve = from_wkt("LINESTRING (0 0,30 0,30 10)");
    ILinePtr tangent = com::make<Line>();
    // Distance 35 is 5 up the second leg, so the tangent starts at (30, 5), points straight up and
    // has the length 4 asked for.
    curve->QueryTangent(esriNoExtension, 35, false, 4, tangent);
    EXPECT_NEAR(tangent->Angle(), std::numbers::pi / 2, 1e-12);
    EXPECT_NEAR(tangent->FromPoint()->Y(), 5, 1e-12);
    EXPECT_NEAR(tangent->Length(), 4, 1e-12);
}

TEST(Curve, ReverseOrientationSwapsTheEnds)
{
    ICurvePtr curve = from_wkt("MULTILINESTRING ((0 0,10 0),(20 0,30 5))");
    curve->ReverseOrientation();
    EXPECT_EQ(curve->FromPoint()->X(), 30);
    EXPECT_EQ(curve->ToPoint()->X(), 0);
    // same_shape still matches the line as it was before the reversal, so it does not tell
    // direction; only the two end checks above show that the order of parts and points was turned.
    EXPECT_TRUE(same_shape(curve, "MULTILINESTRING ((0 0,10 0),(20 0,30 5))"));
}

TEST(Curve, ArcsKeepTheirShapeUntilDensified)
{
    // A half circle of radius 10 from (10, 0) counter-clockwise to (-10, 0).
    ICircularArcPtr arc = com::make<CircularArc>();
    // Centre, start, end, then the direction. Both half circles share these ends, so only the last
    // argument puts the middle at y 10 and not at -10.
    arc->PutCoords(make_point(0, 0), make_point(10, 0), make_point(-10, 0), true);
    EXPECT_NEAR(arc->Length(), 10 * std::numbers::pi, 1e-9);
    IPointPtr top = com::make<Point>();
    arc->QueryPoint(esriNoExtension, 0.5, true, top);
    EXPECT_NEAR(top->X(), 0, 1e-9);
    EXPECT_NEAR(top->Y(), 10, 1e-9);

    IPolylinePtr polyline = com::make<Polyline>();
    ISegmentCollectionPtr(polyline)->AddSegment(ISegmentPtr(arc));
    EXPECT_EQ(ISegmentCollectionPtr(polyline)->Segment(0)->GeometryType(), esriGeometryCircularArc);
    // Both ends of the arc lie at y 0, so a top of 10 can come only from the arc's own shape and
    // not from its end points.
    EXPECT_NEAR(polyline->Envelope()->YMax(), 10, 1e-6);
    // Negative arguments ask for the defaults. At a deviation of about 0.022 a chord of this
    // circle spans some 0.134 radians, so the half circle takes about 24 lines, well over the 8
    // checked below.
    polyline->Densify(-1, -1);
    ISegmentCollectionPtr segments(polyline);
    EXPECT_GT(segments->SegmentCount(), 8);
    EXPECT_EQ(segments->Segment(0)->GeometryType(), esriGeometryLine);
    // The default deviation is a thousandth of the envelope's diagonal.
    const double deviation = std::hypot(20.0, 10.0) / 1000;
    EXPECT_NEAR(polyline->Length(), 10 * std::numbers::pi, 10 * std::numbers::pi * deviation);
}

TEST(Curve, SegmentsMeasureTheirOwnShape)
{
    ICircularArcPtr clockwise = com::make<CircularArc>();
    clockwise->PutCoords(make_point(0, 0), make_point(0, 10), make_point(10, 0), false);
    IEllipticArcPtr half_ellipse = com::make<EllipticArc>();
    half_ellipse->PutCoords(make_point(0, 0), make_point(10, 0), make_point(-10, 0), 0.0, 0.5, true);
    IBezierCurvePtr bezier = com::make<BezierCurve>();
    bezier->PutCoords(make_point(0, 0), make_point(0, 10), make_point(10, 10), make_point(10, 0));
    // The quarter circle is 10 * pi / 2 long with its middle at 45 degrees. The ellipse's ratio
    // 0.5 makes the short semi-axis 5. The Bezier curve's speed is 30 * (1 - 2t(1 - t)), which
    // adds up to exactly 20, and at t 0.5 its height is 3/8 * 10 + 3/8 * 10 = 7.5.
    const struct {
        ICurvePtr curve;
        double length, mid_x, mid_y, ymax;
    } cases[] = {
        // A quarter circle, clockwise over the top right.
        {clockwise, 5 * std::numbers::pi, 10 * std::sqrt(0.5), 10 * std::sqrt(0.5), 10},
        // Half an ellipse with semi-axes 10 and 5 (its perimeter is about 48.44).
        {half_ellipse, 24.2211, 0, 5, 5},
        // A symmetric cubic curve: its top is 3/4 of the handles' height.
        {bezier, 20.0, 5, 7.5, 7.5},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(c.curve->Length(), c.length, c.length * 1e-3) << c.curve->GeometryType();
        IPointPtr middle = com::make<Point>();
        c.curve->QueryPoint(esriNoExtension, 0.5, true, middle);
        EXPECT_NEAR(middle->X(), c.mid_x, 1e-6) << c.curve->GeometryType();
        EXPECT_NEAR(middle->Y(), c.mid_y, 1e-6) << c.curve->GeometryType();
        EXPECT_NEAR(c.curve->Envelope()->YMax(), c.ymax, 1e-9) << c.curve->GeometryType();
    }
}

TEST(Curve, SmoothGivesBezierCurvesThroughEveryVertex)
{
    IPolycurvePtr curve = from_wkt("LINESTRING (0 0,10 10,20 0,30 10)");
    curve->Smooth(0.0);
    ISegmentCollectionPtr segments(curve);
    // Four vertices give three curves, one between each pair of neighbours, so segment 1 must run
    // from x 10 to x 20.
    ASSERT_EQ(segments->SegmentCount(), 3);
    for (long i = 0; i < 3; ++i)
        EXPECT_EQ(segments->Segment(i)->GeometryType(), esriGeometryBezier3Curve);
    EXPECT_EQ(segments->Segment(1)->FromPoint()->X(), 10);
    EXPECT_EQ(segments->Segment(1)->ToPoint()->X(), 20);
    // Smooth at the inner vertices: the tangent is the same on both sides.
    ILinePtr before = com::make<Line>(), after = com::make<Line>();
    // Ratio 1.0 of the first curve and 0.0 of the second are the same vertex, (10 10), approached
    // from either side.
    ICurvePtr(segments->Segment(0))->QueryTangent(esriNoExtension, 1.0, true, 1, before);
    ICurvePtr(segments->Segment(1))->QueryTangent(esriNoExtension, 0.0, true, 1, after);
    EXPECT_NEAR(before->Angle(), after->Angle(), 1e-12);
    curve->Densify(-1, -1);
    // The vertex (20 0) is where two curves meet, so it has to stay on the line even after the
    // curves between the vertices have become chords.
    EXPECT_FALSE(IRelationalOperatorPtr(curve)->Disjoint(from_wkt("POINT (20 0)")));
}

TEST(Curve, ReplaceSegmentsSwapsOneSegmentForSeveral)
{
    ISegmentCollectionPtr segments = from_wkt("LINESTRING (0 0,10 0,10 10)");
    ILinePtr first = com::make<Line>(), second = com::make<Line>();
    first->PutCoords(make_point(0, 0), make_point(5, 2));
    second->PutCoords(make_point(5, 2), make_point(10, 0));
    // Takes out one segment from index 0 and puts two in, so 2 - 1 + 2 = 3. The new pieces start
    // at (0, 0) and end at (10, 0), where the second leg begins, which keeps the path joined.
    segments->ReplaceSegments(0, 1, {ISegmentPtr(first), ISegmentPtr(second)});
    EXPECT_EQ(segments->SegmentCount(), 3);
    EXPECT_EQ(to_wkt(IGeometryPtr(segments)), "LINESTRING (0 0,5 2,10 0,10 10)");
}

}  // namespace
