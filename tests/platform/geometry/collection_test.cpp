/*
 * Checks how geometries hold their points and parts, and above all what is shared and what is
 * copied. Points added to a collection are copied, parts handed out by a polyline are live, a bag
 * keeps the very objects it was given, and a clone shares nothing with its source. The tests
 * change one side and then look at the other, so the order of add, change and check carries the
 * meaning. Missing Z values and creation by type or class are covered too.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/com/com_error.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/interfaces.h"
#include "platform/geometry/multipoint.h"
#include "platform/geometry/path.h"
#include "platform/geometry/point.h"
#include "platform/geometry/polygon.h"
#include "platform/geometry/polyline.h"
#include "tests/platform/geometry/geometry_wkt.h"

using velkor::test::from_wkt;
using velkor::test::to_wkt;

namespace {

IPointPtr make_point(double x, double y)
{
    IPointPtr point = com::make<Point>();
    point->PutCoords(x, y);
    return point;
}

TEST(Point, EmptyIsNotTheOrigin)
{
    IPointPtr point = com::make<Point>();
    EXPECT_TRUE(point->IsEmpty());
    EXPECT_TRUE(point->Envelope()->IsEmpty());
    point->PutCoords(0, 0);
    EXPECT_FALSE(point->IsEmpty());
    EXPECT_EQ(to_wkt(point), "POINT (0 0)");
    point->SetEmpty();
    EXPECT_EQ(to_wkt(point), "POINT EMPTY");
}

TEST(PointCollection, AddPointCopiesAndPolygonsStartANewRingOnceClosed)
{
    IPointPtr corner = make_point(0, 0);
    IPointCollectionPtr polygon = com::make<Polygon>();
    for (auto [x, y] : {std::pair{0, 0}, {0, 10}, {10, 10}, {10, 0}})
        polygon->AddPoint(make_point(x, y));
    // Fifth point, equal to the first, so it closes the ring; it is index 4 that is read back
    // after `corner` has moved to (99, 99).
    polygon->AddPoint(corner);
    corner->PutCoords(99, 99);
    EXPECT_EQ(polygon->Point(4)->X(), 0) << "the polygon keeps a copy";

    IPointCollectionPtr hole = com::make<Polyline>();
    for (auto [x, y] : {std::pair{2, 2}, {8, 2}, {8, 8}, {2, 8}, {2, 2}})
        hole->AddPoint(make_point(x, y));
    // The first ring is closed, so these five points start a second one: 2 rings and 5 + 5 points.
    // As a hole of 6 by 6 it leaves 100 - 36 = 64.
    polygon->AddPointCollection(hole);
    EXPECT_EQ(IGeometryCollectionPtr(polygon)->GeometryCount(), 2);
    EXPECT_EQ(polygon->PointCount(), 10);
    ITopologicalOperatorPtr(polygon)->Simplify();
    EXPECT_DOUBLE_EQ(IAreaPtr(polygon)->Area(), 64);
}

TEST(PointCollection, EnumVerticesWalksAllPartsAndSetsZ)
{
    IGeometryPtr shape = from_wkt("MULTILINESTRING Z ((0 0 1,1 0 2),(5 5 3,6 5 4,7 5 5))");
    IEnumVertexPtr vertices = IPointCollectionPtr(shape)->EnumVertices();
    long part = -1, index = -1, count = 0;
    while (IPointPtr vertex = vertices->Next(&part, &index)) {
        EXPECT_EQ(vertex->Z(), count + 1.0);
        // Writes through to the shape, at the vertex Next returned last. The Z values run 1 to 5
        // across both parts, so the check above has to come before this overwrites them.
        vertices->put_Z(-1.0);
        ++count;
    }
    EXPECT_EQ(count, 5);
    EXPECT_EQ(to_wkt(shape), "MULTILINESTRING Z ((0 0 -1,1 0 -1),(5 5 -1,6 5 -1,7 5 -1))");
    // After Reset the walk starts over, and part and index are both back at 0.
    vertices->Reset();
    vertices->Next(&part, &index);
    EXPECT_EQ(part, 0);
    EXPECT_EQ(index, 0);
}

TEST(PointCollection, MissingZIsInterpolatedOrSetConstant)
{
    IGeometryPtr line = com::make<Polyline>();
    IZAwarePtr(line)->put_ZAware(true);
    IPointCollectionPtr points(line);
    // Only x 5 and x 15 get a Z. The vertex at 10 lies halfway between them and becomes (10 + 20)
    // / 2 = 15; the one at 0 has no Z before it and takes the 10 of its neighbour.
    for (double x : {0.0, 5.0, 10.0, 15.0}) {
        IPointPtr p = make_point(x, 0);
        if (x == 5.0)
            p->put_Z(10);
        if (x == 15.0)
            p->put_Z(20);
        points->AddPoint(p);
    }
    EXPECT_FALSE(IZAwarePtr(line)->ZSimple());
    IZPtr(line)->CalculateNonSimpleZs();
    EXPECT_TRUE(IZAwarePtr(line)->ZSimple());
    EXPECT_EQ(to_wkt(line), "LINESTRING Z (0 0 10,5 0 10,10 0 15,15 0 20)");

    IGeometryPtr flat = from_wkt("LINESTRING (0 0,1 1)");
    IZAwarePtr(flat)->put_ZAware(true);
    IZPtr(flat)->CalculateNonSimpleZs();
    EXPECT_FALSE(IZAwarePtr(flat)->ZSimple()) << "no vertex had a Z to start from";
    // Needs no known Z to work from, so it also makes a line simple that interpolation had to
    // leave as it was.
    IZPtr(flat)->SetConstantZ(-1.0);
    EXPECT_EQ(to_wkt(flat), "LINESTRING Z (0 0 -1,1 1 -1)");
}

TEST(GeometryCollection, PartsAreLiveAndWrongPartsAreRefused)
{
    IGeometryCollectionPtr lines = from_wkt("MULTILINESTRING ((0 0,1 0),(5 5,6 5))");
    EXPECT_EQ(lines->GeometryCount(), 2);
    // Part 1 ran from (5 5) to (6 5). Reversed in place it ends at x 5, and the whole line's end
    // moves with it; a copied part would leave it at 6.
    ICurvePtr(lines->Geometry(1))->ReverseOrientation();
    EXPECT_EQ(ICurvePtr(lines)->ToPoint()->X(), 5);

    IPathPtr path = com::make<Path>();
    IPointCollectionPtr(path)->AddPoint(make_point(9, 9));
    IPointCollectionPtr(path)->AddPoint(make_point(9, 10));
    lines->AddGeometry(path);
    EXPECT_EQ(lines->GeometryCount(), 3);
    EXPECT_THROW(lines->AddGeometry(make_point(1, 1)), _com_error);
    // Valid indexes are 0 to 2 here, which also holds only if the refused point was not added as a
    // fourth part.
    EXPECT_THROW(lines->Geometry(3), _com_error);
}

TEST(GeometryCollection, BagKeepsItsMembersThemselves)
{
    IGeometryCollectionPtr bag = create_geometry(esriGeometryBag);
    IGeometryPtr line = from_wkt("LINESTRING (0 0,10 0)");
    bag->AddGeometry(line);
    bag->AddGeometry(from_wkt("POINT (5 5)"));
    // Turned round through the bag, yet seen through `line`: its start moves from x 0 to x 10, as
    // both are one object.
    ICurvePtr(bag->Geometry(0))->ReverseOrientation();
    EXPECT_EQ(ICurvePtr(line)->FromPoint()->X(), 10);
    EXPECT_EQ(IGeometryPtr(bag)->Envelope()->YMax(), 5);
    IClonePtr copy = IClonePtr(bag)->Clone();
    EXPECT_TRUE(IClonePtr(bag)->IsEqual(copy));
    // The copy is equal in value but has members of its own, unlike the bag, which shares its
    // line.
    EXPECT_FALSE(IGeometryCollectionPtr(copy)->Geometry(0) == line);
}

TEST(Clone, CopiesShareNothingAndCompareEqual)
{
    IGeometryPtr original = from_wkt("POLYGON Z ((0 0 1,0 10 1,10 10 1,10 0 1,0 0 1))");
    IClonePtr copy = IClonePtr(original)->Clone();
    EXPECT_TRUE(IClonePtr(original)->IsEqual(copy));
    IEnumVertexPtr vertices = IPointCollectionPtr(copy)->EnumVertices();
    // put_Z works on the vertex last returned, so one Next has to come first.
    vertices->Next();
    vertices->put_Z(7);
    EXPECT_FALSE(IClonePtr(original)->IsEqual(copy));
    EXPECT_EQ(IPointCollectionPtr(original)->Point(0)->Z(), 1);
}

TEST(Factory, NewEmptyGeometryByTypeOrClass)
{
    for (esriGeometryType type :
         {esriGeometryPoint, esriGeometryMultipoint, esriGeometryPolyline, esriGeometryPolygon, esriGeometryEnvelope,
          esriGeometryPath, esriGeometryRing, esriGeometryLine, esriGeometryCircularArc, esriGeometryEllipticArc,
          esriGeometryBezier3Curve, esriGeometryBag}) {
        IGeometryPtr geometry = create_geometry(type);
        ASSERT_TRUE(geometry) << type;
        EXPECT_EQ(geometry->GeometryType(), type);
        EXPECT_TRUE(geometry->IsEmpty());
    }
    // Types with no class to make give a null pointer, not an exception, so a caller has to test
    // the result.
    EXPECT_FALSE(create_geometry(esriGeometryMultiPatch));
    EXPECT_FALSE(create_geometry(esriGeometryNull));
    EXPECT_EQ(create_geometry(CLSID_Polygon)->GeometryType(), esriGeometryPolygon);
    EXPECT_EQ(create_geometry(CLSID_Point)->GeometryType(), esriGeometryPoint);
    EXPECT_FALSE(create_geometry(GUID{}));
}

}  // namespace
