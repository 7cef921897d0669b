#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "operations/table/make_collection_holder.h"
#include "operations/table/polylines_have_intersections.h"
#include "platform/geometry/interfaces.h"
#include "tests/platform/geometry/geometry_wkt.h"

namespace velkor::test {
namespace {

enum Mode { Merge = 0, ManyToOne = 1, ConvexHull = 2, DetailedHull = 3 };

IGeometryPtr group_result(const collection_holder_settings& settings, const std::vector<std::string>& shapes)
{
    auto holder = make_collection_holder(settings);
    EXPECT_NE(holder, nullptr);
    // A second group after a reset must not see the first.
    holder->reset();
    holder->add_if_not_empty(from_wkt("POINT (500 500)"));
    holder->add_if_not_empty(from_wkt("LINESTRING (500 500,600 600)"));
    holder->add_if_not_empty(from_wkt("POLYGON ((500 500,600 500,600 600,500 500))"));
    holder->reset();
    for (const std::string& shape : shapes)
        holder->add_if_not_empty(shape == "NULL" ? nullptr : from_wkt(shape).get());
    return holder->result();
}

TEST(CollectionHolderTest, GroupShapes)
{
    const struct {
        const char* name;
        collection_holder_settings settings;
        std::vector<std::string> shapes;
        const char* expected;
    } cases[] = {
        {"overlapping polygons dissolve",
         {Merge, false, 0, esriGeometryPolygon, esriGeometryPolygon},
         {"POLYGON ((0 0,2 0,2 2,0 2,0 0))", "POLYGON ((1 1,3 1,3 3,1 3,1 1))"},
         "POLYGON ((0 0,2 0,2 1,3 1,3 3,1 3,1 2,0 2,0 0))"},
        {"a clean coverage merges along shared edges",
         {Merge, false, 0, esriGeometryPolygon, esriGeometryPolygon},
         {"POLYGON ((0 0,1 0,1 1,0 1,0 0))", "POLYGON ((1 0,2 0,2 1,1 1,1 0))", "POLYGON ((0 1,1 1,1 2,0 2,0 1))",
          "POLYGON ((1 1,2 1,2 2,1 2,1 1))"},
         "POLYGON ((0 0,2 0,2 2,0 2,0 0))"},
        {"polygons apart stay apart",
         {Merge, false, 0, esriGeometryPolygon, esriGeometryPolygon},
         {"POLYGON ((0 0,1 0,1 1,0 1,0 0))", "POLYGON ((5 5,6 5,6 6,5 6,5 5))"},
         "MULTIPOLYGON (((0 0,1 0,1 1,0 1,0 0)),((5 5,6 5,6 6,5 6,5 5)))"},
        {"identical points give one point",
         {Merge, false, 0, esriGeometryPoint, esriGeometryMultipoint},
         {"POINT (1 1)", "POINT (1 1)"},
         "MULTIPOINT (1 1)"},
        {"polylines merge",
         {ManyToOne, false, 5, esriGeometryPolyline, esriGeometryPolyline},
         {"LINESTRING (0 0,1 0)", "LINESTRING (1 0,2 0)"},
         "LINESTRING (0 0,2 0)"},
        {"one point keeps being a point under a hull",
         {ConvexHull, false, 0, esriGeometryPoint, esriGeometryPolygon},
         {"POINT (3 4)"},
         "POINT (3 4)"},
        {"convex hull of points",
         {ConvexHull, false, 0, esriGeometryPoint, esriGeometryPolygon},
         {"POINT (0 0)", "POINT (2 0)", "POINT (1 1)", "POINT (2 2)", "POINT (0 2)"},
         "POLYGON ((0 0,2 0,2 2,0 2,0 0))"},
        {"hull of polygons",
         {DetailedHull, false, 0, esriGeometryPolygon, esriGeometryPolygon},
         {"POLYGON ((0 0,1 0,1 1,0 1,0 0))", "POLYGON ((1 0,2 0,2 1,1 1,1 0))"},
         "POLYGON ((0 0,2 0,2 1,0 1,0 0))"},
        {"points to polygon by angle",
         {ManyToOne, false, 0, esriGeometryPoint, esriGeometryPolygon},
         {"POINT (0 0)", "POINT (2 2)", "POINT (2 0)", "POINT (0 2)"},
         "POLYGON ((0 0,2 0,2 2,0 2,0 0))"},
        {"polylines to polygon",
         {ManyToOne, false, 0, esriGeometryPolyline, esriGeometryPolygon},
         {"LINESTRING (0 0,2 0)", "LINESTRING (2 0,2 2,0 2)", "LINESTRING (0 2,0 0)"},
         "POLYGON ((0 0,2 0,2 2,0 2,0 0))"},
    };
    for (const auto& c : cases) {
        const IGeometryPtr result = group_result(c.settings, c.shapes);
        ASSERT_NE(result, nullptr) << c.name;
        EXPECT_TRUE(same_shape(result, c.expected)) << c.name << ": " << to_wkt(result);
    }
}

TEST(CollectionHolderTest, BufferWrapsMergedAndHullResults)
{
    const IGeometryPtr buffered =
        group_result({Merge, false, 1.0, esriGeometryPoint, esriGeometryPolygon}, {"POINT (0 0)", "POINT (10 0)"});
    ASSERT_EQ(buffered->GeometryType(), esriGeometryPolygon);
    EXPECT_NEAR(IAreaPtr(buffered)->Area(), 2 * 3.14159, 0.05);
    EXPECT_TRUE(IRelationalOperatorPtr(buffered)->Contains(from_wkt("POINT (10.9 0)")));
}

TEST(CollectionHolderTest, EmptyGroupsGiveEmptyShapesOfTheHolderType)
{
    const struct {
        collection_holder_settings settings;
        esriGeometryType expected;
    } cases[] = {
        {{Merge, false, 0, esriGeometryPolygon, esriGeometryPolygon}, esriGeometryPolygon},
        {{Merge, false, 0, esriGeometryPolyline, esriGeometryPolyline}, esriGeometryPolyline},
        {{Merge, false, 0, esriGeometryPoint, esriGeometryMultipoint}, esriGeometryMultipoint},
        {{ManyToOne, false, 0, esriGeometryMultipoint, esriGeometryPolygon}, esriGeometryPolygon},
        {{ManyToOne, true, 0, esriGeometryPoint, esriGeometryPolyline}, esriGeometryPolyline},
        {{ManyToOne, false, 0, esriGeometryPolyline, esriGeometryPolygon}, esriGeometryPolygon},
    };
    for (const auto& c : cases) {
        const IGeometryPtr result = group_result(c.settings, {"NULL", "POLYGON EMPTY"});
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->GeometryType(), c.expected);
        EXPECT_TRUE(result->IsEmpty());
    }
}

std::vector<std::pair<double, double>> vertices(IGeometry* geometry)
{
    std::vector<std::pair<double, double>> result;
    IPointCollectionPtr points = geometry;
    for (long i = 0; i < points->PointCount(); ++i)
        result.emplace_back(points->Point(i)->X(), points->Point(i)->Y());
    return result;
}

TEST(CollectionHolderTest, OrderedHoldersKeepArrivalOrder)
{
    const IGeometryPtr polygon = group_result({ManyToOne, true, 0, esriGeometryPoint, esriGeometryPolygon},
                                              {"POINT (0 0)", "POINT (2 2)", "POINT (2 0)", "POINT (0 2)"});
    const std::vector<std::pair<double, double>> expected = {{0, 0}, {2, 2}, {2, 0}, {0, 2}};
    auto got = vertices(polygon);
    got.resize(4);
    EXPECT_EQ(got, expected);

    const IGeometryPtr joined = group_result({ManyToOne, true, 0, esriGeometryPolyline, esriGeometryPolygon},
                                             {"LINESTRING (0 0,2 0,2 2)", "LINESTRING (0 2,0 1)"});
    got = vertices(joined);
    got.resize(5);
    const std::vector<std::pair<double, double>> in_order = {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 1}};
    EXPECT_EQ(got, in_order);
}

TEST(CollectionHolderTest, HullsOfPointsAreThoseOfTheirMerge)
{
    // Repeats, near repeats, collinear edge points and ties in y: the hull
    // from the points' coordinates must be the hull of the merged multipoint
    // vertex for vertex (multipoint input still goes through the merge).
    std::vector<std::string> points;
    unsigned state = 12345;
    for (int i = 0; i < 300; ++i) {
        state = state * 1103515245u + 12345u;
        const int x = static_cast<int>(state >> 16) % 9;
        const int y = static_cast<int>(state >> 8) % 7;
        const double nudge = i % 17 == 0 ? 4e-6 : 0.0;
        points.push_back("POINT (" + std::to_string(x + nudge) + " " + std::to_string(y) + ")");
    }
    const std::vector<std::vector<std::string>> groups = {
        points, {"POINT (1 1)", "POINT (1 1)", "POINT (1 1)"}, {"POINT (0 0)", "POINT (3 3)", "POINT (0 0)"}, {"NULL"}};
    for (const Mode mode : {ConvexHull, DetailedHull}) {
        for (const auto& group : groups) {
            const IGeometryPtr direct = group_result({mode, false, 0, esriGeometryPoint, esriGeometryPolygon}, group);
            const IGeometryPtr merged =
                group_result({mode, false, 0, esriGeometryMultipoint, esriGeometryPolygon}, group);
            ASSERT_TRUE(direct && merged) << mode << " " << group.size();
            EXPECT_EQ(direct->GeometryType(), merged->GeometryType()) << mode << " " << group.size();
            EXPECT_EQ(to_wkt(direct), to_wkt(merged)) << mode << " " << group.size();
        }
    }
}

TEST(CollectionHolderTest, CrossingPolylinesCannotMakeAPolygon)
{
    try {
        group_result({ManyToOne, false, 0, esriGeometryPolyline, esriGeometryPolygon},
                     {"LINESTRING (0 0,2 2)", "LINESTRING (0 2,2 0)"});
        FAIL() << "no exception";
    } catch (const velkor::PolylinesHaveIntersections& failure) {
        ASSERT_EQ(failure.points().size(), 1u);
        EXPECT_DOUBLE_EQ(failure.points()[0]->x, 1.0);
        EXPECT_DOUBLE_EQ(failure.points()[0]->y, 1.0);
        const velkor::PolylinesHaveIntersections copy = failure;
        EXPECT_EQ(copy.polylines(), failure.polylines());
    }
}

TEST(CollectionHolderTest, NoHolderWithoutShapesOnBothSides)
{
    EXPECT_EQ(make_collection_holder({Merge, false, 0, esriGeometryPolygon, esriGeometryNull}), nullptr);
    EXPECT_EQ(make_collection_holder({Merge, false, 0, esriGeometryNull, esriGeometryPolygon}), nullptr);
    EXPECT_EQ(make_collection_holder({Merge, false, 0, esriGeometryMultiPatch, esriGeometryPolygon}), nullptr);
}

}  // namespace
}  // namespace velkor::test
