/*
 * Checks how build_hull turns the vertices of a shape into a new shape. Each case is parsed from
 * WKT through OGR, passed to build_hull in convex or detailed mode, and compared by geometry type
 * and by its exact vertex sequence. The type depends on how many distinct vertices remain after
 * near ones are merged. Separate tests cover the spatial reference, which the result does not
 * carry, and null input.
 */
#include <gtest/gtest.h>

#include <ogr_geometry.h>

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "operations/hull/build_hull.h"
#include "platform/geometry/igeometry.h"
#include "platform/geometry/ipoint.h"
#include "platform/geometry/ipoint_collection.h"
#include "platform/geometry/ogr_geometry.h"
#include "platform/geometry/spatial_reference.h"

namespace velkor {
namespace {

using Coordinates = std::vector<std::pair<double, double>>;

// Gives null when the text cannot be parsed, so callers assert the result before they use it.
IGeometryPtr from_wkt(const std::string& wkt, ISpatialReference* reference = nullptr)
{
    OGRGeometry* parsed = nullptr;
    if (OGRGeometryFactory::createFromWkt(wkt.c_str(), nullptr, &parsed) != OGRERR_NONE)
        return nullptr;
    // createFromWkt hands over a raw pointer that the caller must free. Taking it here releases it
    // after the conversion, which only reads it.
    const std::unique_ptr<OGRGeometry> owned(parsed);
    return geometry_from_ogr(*owned, reference);
}

// Initialising one interface pointer from another asks the object for that interface and leaves
// the pointer empty if it has none. A point is therefore tried first, then a vertex collection; a
// geometry with neither gives an empty list.
Coordinates coordinates(const IGeometryPtr& geometry)
{
    Coordinates result;
    if (const IPointPtr point = geometry) {
        result.emplace_back(point->X(), point->Y());
    } else if (const IPointCollectionPtr points = geometry) {
        for (long i = 0; i < points->PointCount(); ++i) {
            const IPointPtr vertex = points->Point(i);
            result.emplace_back(vertex->X(), vertex->Y());
        }
    }
    return result;
}

// The expected vertices are compared as exact doubles and in order, so a case also fixes where the
// hull starts and which of several merged vertices survives.
struct HullOfShapeCase {
    std::string name;
    std::string wkt;
    bool convex;
    esriGeometryType expected_type;  // esriGeometryNull: no result
    Coordinates expected;
};

// GoogleTest prints a failing parameter through this operator, which it finds because it stands in
// the namespace of the type.
std::ostream& operator<<(std::ostream& out, const HullOfShapeCase& c)
{
    return out << c.name;
}

class BuildHullTest : public ::testing::TestWithParam<HullOfShapeCase> {};

TEST_P(BuildHullTest, MakesTheShapeOfTheHullPoints)
{
    const IGeometryPtr shape = from_wkt(GetParam().wkt);
    ASSERT_TRUE(shape);
    const IGeometryPtr hull = build_hull(shape, GetParam().convex);
    // Here null is the expected result; the return keeps the checks below from dereferencing it.
    if (GetParam().expected_type == esriGeometryNull) {
        EXPECT_FALSE(hull);
        return;
    }
    ASSERT_TRUE(hull);
    EXPECT_EQ(hull->GeometryType(), GetParam().expected_type);
    EXPECT_EQ(coordinates(hull), GetParam().expected);
}

// One distinct vertex gives a point, two a polyline, more a polygon. The convex polygons repeat
// vertices at their ends because they hold the trace as the builder makes it: (1 2), (0 0), (2 0),
// (1 2), (0 0), (1 2) for a triangle. The two parts of the multipolygon share one hull, and (4 1)
// drops out because it lies above the edge from (0 0) to (6 1), which passes x = 4 at about 0.67.
INSTANTIATE_TEST_SUITE_P(
    Cases, BuildHullTest,
    ::testing::Values(
        // A point has no vertex collection to read.
        HullOfShapeCase{"point_gives_null", "POINT (3 4)", true, esriGeometryNull, {}},
        HullOfShapeCase{"one_vertex_gives_point", "MULTIPOINT ((3 4))", true, esriGeometryPoint, {{3, 4}}},
        HullOfShapeCase{
            "two_vertices_give_polyline", "MULTIPOINT ((0 0),(3 1))", true, esriGeometryPolyline, {{3, 1}, {0, 0}}},
        HullOfShapeCase{"detailed_two_vertices_lowest_first",
                        "MULTIPOINT ((3 1),(0 0))",
                        false,
                        esriGeometryPolyline,
                        {{0, 0}, {3, 1}}},
        HullOfShapeCase{"vertices_5e-6_apart_count_as_one",
                        "MULTIPOINT ((0 0),(0.000005 0.000005))",
                        true,
                        esriGeometryPoint,
                        {{0.000005, 0.000005}}},
        HullOfShapeCase{"vertices_1e-5_apart_count_as_two",
                        "MULTIPOINT ((0 0),(0.00001 0.00001))",
                        true,
                        esriGeometryPolyline,
                        {{0.00001, 0.00001}, {0, 0}}},
        HullOfShapeCase{"coinciding_vertices_give_point",
                        "LINESTRING (2 2,2 2,2.000001 2)",
                        false,
                        esriGeometryPoint,
                        {{2.000001, 2}}},
        HullOfShapeCase{"polyline_convex",
                        "LINESTRING (0 0,2 0,1 2)",
                        true,
                        esriGeometryPolygon,
                        {{1, 2}, {0, 0}, {2, 0}, {1, 2}, {0, 0}, {1, 2}}},
        HullOfShapeCase{"polygon_detailed_keeps_shallow_notch",
                        "POLYGON ((0 0,4 0,4 4,2 3,0 4,0 0))",
                        false,
                        esriGeometryPolygon,
                        {{0, 0}, {4, 0}, {4, 4}, {2, 3}, {0, 4}, {0, 0}}},
        HullOfShapeCase{"multipart_polygon_one_hull",
                        "MULTIPOLYGON (((0 0,4 1,0 2,0 0)),((6 1,7 3,5 3,6 1)))",
                        true,
                        esriGeometryPolygon,
                        {{0, 2}, {0, 0}, {6, 1}, {7, 3}, {5, 3}, {0, 2}, {0, 0}, {0, 2}}}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "5e-6"
        // becomes "5e_6". Two names that differ only in a replaced character would clash.
        std::string name = info.param.name;
        for (char& c : name)
            if (c == '-' || c == '.')
                c = '_';
        return name;
    });

TEST(BuildHullTest, ResultHasNoSpatialReference)
{
    const ISpatialReferencePtr wgs84 = create_spatial_reference_environment()->CreateSpatialReference(4326);
    const IGeometryPtr shape = from_wkt("MULTIPOINT ((0 0),(1 0),(0 1))", wgs84);
    ASSERT_TRUE(shape);
    // Without this check the test would also pass if the input had never received a reference.
    ASSERT_TRUE(shape->SpatialReference());
    // Both modes are run, since each uses its own kind of hull.
    for (const bool convex : {true, false}) {
        const IGeometryPtr hull = build_hull(shape, convex);
        ASSERT_TRUE(hull);
        EXPECT_FALSE(hull->SpatialReference());
    }
}

// Null is passed through as null by both entry points, in either mode.
TEST(BuildHullTest, NullShapeGivesNull)
{
    EXPECT_FALSE(build_hull(nullptr, true));
    EXPECT_FALSE(hull_of_points(nullptr, false));
}

}  // namespace
}  // namespace velkor
