/*
 * Checks projection of shapes between coordinate systems, in place through Project and in series
 * through a ShapeProjector, together with snapping to a reference's grid. Each shape is parsed
 * without a reference and has to be given one before it is projected, since a missing source
 * leaves the coordinates alone. The series test uses Project itself as the yardstick, so it
 * depends on the other tests here to pin down actual coordinates.
 */
#include <gtest/gtest.h>

#include "platform/com/com_error.h"
#include "platform/geometry/interfaces.h"
#include "platform/geometry/shape_projector.h"
#include "platform/geometry/spatial_reference.h"
#include "tests/platform/geometry/geometry_wkt.h"

using velkor::test::from_wkt;
using velkor::test::to_wkt;

namespace {

ISpatialReferencePtr from_code(long code)
{
    return create_spatial_reference_environment()->CreateSpatialReference(code);
}

TEST(Project, ChangesTheGeometryInPlace)
{
    IGeometryPtr line = from_wkt("LINESTRING (0 0,1 1)");
    line->put_SpatialReference(from_code(4326));
    line->Project(from_code(3857));
    IPointPtr end = ICurvePtr(line)->ToPoint();
    // One degree on a sphere of radius 6378137 is 6378137 * pi / 180 = 111319.49. Y comes out
    // slightly larger because the Mercator scale grows away from the equator.
    EXPECT_NEAR(end->X(), 111319.49, 0.01);
    EXPECT_NEAR(end->Y(), 111325.14, 0.01);
    EXPECT_EQ(line->SpatialReference()->FactoryCode(), 3857);

    // Curves become straight runs in the new system.
    IGeometryPtr arc = from_wkt("CIRCULARSTRING (1 0,0 1,-1 0)");
    arc->put_SpatialReference(from_code(4326));
    arc->Project(from_code(3857));
    ISegmentCollectionPtr segments(arc);
    // The single arc has to be broken up, because a projected circular arc is in general no longer
    // circular.
    EXPECT_GT(segments->SegmentCount(), 1);
    EXPECT_EQ(segments->Segment(0)->GeometryType(), esriGeometryLine);
}

TEST(Project, IsANoOpToOrFromAnUnknownOrMissingSystem)
{
    const std::string wkt = "POINT (5 6)";
    const struct {
        ISpatialReferencePtr from, to;
    } cases[] = {
        {nullptr, from_code(3857)},
        {from_code(4326), nullptr},
        {ISpatialReferencePtr(create_unknown_coordinate_system()), from_code(3857)},
    };
    for (const auto& c : cases) {
        IGeometryPtr point = from_wkt(wkt);
        point->put_SpatialReference(c.from);
        point->Project(c.to);
        EXPECT_EQ(to_wkt(point), wkt);
        // The reference must stay as it was too: labelling unprojected coordinates with the target
        // system would make them wrong.
        EXPECT_TRUE(point->SpatialReference() == c.from);
    }
}

TEST(Project, AProjectorKeepsNoTransformationPastAChangeOfSource)
{
    // Shapes from several systems in turn, as a copy of mixed rows meets
    // them: each must come out as Project leaves it.
    const ISpatialReferencePtr wgs84 = from_code(4326);
    const ISpatialReferencePtr web = from_code(3857);
    const ISpatialReferencePtr utm = from_code(32632);
    const ISpatialReferencePtr unknown(create_unknown_coordinate_system());
    // The order matters: WGS 84 repeats, gives way to web Mercator and returns, so a
    // transformation held for the previous source would show up as wrong coordinates. The unknown
    // and null sources must pass through untouched, and the UTM point is already in the target
    // system.
    const struct {
        const char* wkt;
        ISpatialReferencePtr from;
    } shapes[] = {
        {"POINT (9 45)", wgs84},          {"LINESTRING (9 45,10 46)", wgs84},
        {"POINT (1000000 5600000)", web}, {"POINT (9.5 45.5)", wgs84},
        {"POINT (5 6)", unknown},         {"POINT (7 8)", nullptr},
        {"POINT (500000 5000000)", utm},  {"CIRCULARSTRING (9 45,10 46,11 45)", wgs84},
    };
    // One projector serves the whole list, so anything it holds from one shape is still there for
    // the next.
    geometry::ShapeProjector projector(utm);
    for (const auto& shape : shapes) {
        IGeometryPtr expected = from_wkt(shape.wkt);
        expected->put_SpatialReference(shape.from);
        expected->Project(utm);
        IGeometryPtr projected = from_wkt(shape.wkt);
        projected->put_SpatialReference(shape.from);
        projector.project(projected);
        EXPECT_EQ(to_wkt(projected), to_wkt(expected)) << shape.wkt;
        EXPECT_TRUE(projected->SpatialReference() == expected->SpatialReference()) << shape.wkt;
    }
}

TEST(Project, EnvelopesTakeTheBoundsOfTheirProjectedOutline)
{
    IGeometryPtr polygon = from_wkt("POLYGON ((10 40,10 50,20 50,20 40,10 40))");
    polygon->put_SpatialReference(from_code(4326));
    // The envelope takes its reference from the polygon. Without one, Project would leave the
    // degrees unchanged and the bounds below would fail.
    IEnvelopePtr envelope = polygon->Envelope();
    envelope->Project(from_code(3857));
    // Ten degrees of longitude are 10 * 111319.49 = 1113194.9 metres.
    EXPECT_NEAR(envelope->XMin(), 1113194.9, 0.1);
    EXPECT_NEAR(envelope->YMax(), 6446275.8, 0.1);
}

TEST(Project, SnapToSpatialReferenceRoundsToTheResolution)
{
    IGeometryPtr point = from_wkt("POINT (0.123456 7.654321)");
    ISpatialReferencePtr reference = create_unknown_coordinate_system();
    reference->SetFalseOriginAndUnits(-100, -100, 100);  // steps of 0.01
    point->put_SpatialReference(reference);
    point->SnapToSpatialReference();
    // X lies (0.123456 + 100) * 100 = 10012.3456 steps from the false origin, which rounds to
    // 10012 and gives 0.12. Y rounds from 10765.4321 to 10765, giving 7.65.
    EXPECT_NEAR(IPointPtr(point)->X(), 0.12, 1e-12);
    EXPECT_NEAR(IPointPtr(point)->Y(), 7.65, 1e-12);
}

}  // namespace
