/*
 * Runs the convex and the detailed hull builder on plain point lists and compares the traced
 * vertices exactly. The cases go through run(), which picks the builder and copies out its result;
 * the input list is passed by reference because building changes it. The last two tests look at
 * that side effect: the convex builder sorts and thins the list, the detailed one closes it. The
 * traces are fixed vertex by vertex, including the start point and repeated points, since other
 * code takes them over as they are.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "operations/hull/ch_point.h"
#include "operations/hull/convex_hull_builder.h"
#include "operations/hull/detailed_hull_builder.h"

namespace velkor {

namespace {

using Points = std::vector<CHPoint>;
// Coordinates compared exactly, not within the point tolerance.
using Coordinates = std::vector<std::pair<double, double>>;

// Both sides of a comparison go through this function, so that two points within the tolerance of
// each other still count as different.
Coordinates coordinates(const Points& points)
{
    Coordinates result;
    for (const CHPoint& p : points)
        result.emplace_back(p.x, p.y);
    return result;
}

struct HullCase {
    std::string name;
    bool convex;
    Points input;
    Points expected;
};

// Lets GoogleTest name a failing case instead of printing its raw contents.
std::ostream& operator<<(std::ostream& out, const HullCase& c)
{
    return out << c.name;
}

// The list must outlive the call and may come back reordered, shortened or extended. A caller that
// needs its original order has to pass a copy.
Points run(bool convex, Points& points)
{
    std::unique_ptr<HullBuilder<CHPoint>> builder;
    if (convex)
        builder = std::make_unique<ConvexHullBuilder<CHPoint>>(points);
    else
        builder = std::make_unique<DetailedHullBuilder<CHPoint>>(points);
    const auto& hull = builder->build();
    // Copies the points before the builder goes out of scope, so the returned hull does not depend
    // on it.
    return Points(hull.begin(), hull.end());
}

class HullBuilderTest : public ::testing::TestWithParam<HullCase> {};

TEST_P(HullBuilderTest, TracesTheVertexSequence)
{
    // The parameter is const and the builder changes its input, so each case works on its own
    // copy.
    Points points = GetParam().input;
    EXPECT_EQ(coordinates(run(GetParam().convex, points)), coordinates(GetParam().expected));
}

// A convex trace starts at the last point by angle, goes to the pivot and round, then repeats the
// first two steps: the square gives (0 1), (0 0), (1 0), (1 1), (0 1), (0 0), (0 1). A detailed
// trace of a polygon starts and ends on one point. In the notch cases the cosine of the angle
// decides: at (2 3) the arms (2 1) and (-2 1) give -3 / 5 = -0.6, about 127 degrees, at (2 2.5)
// they give -0.28, about 106.
INSTANTIATE_TEST_SUITE_P(
    Cases, HullBuilderTest,
    ::testing::Values(
        HullCase{"convex_empty", true, {}, {}}, HullCase{"detailed_empty", false, {}, {}},
        HullCase{"convex_one_point", true, {{3, 4}}, {{3, 4}}},
        HullCase{"detailed_one_point", false, {{3, 4}}, {{3, 4}}},
        HullCase{"convex_two_points_lowest_last", true, {{0, 0}, {3, 1}}, {{3, 1}, {0, 0}}},
        HullCase{"detailed_two_points_lowest_first", false, {{3, 1}, {0, 0}}, {{0, 0}, {3, 1}}},
        HullCase{
            "convex_repeated_points_collapse", true, {{1, 1}, {1, 1}, {1.000005, 1.000005}}, {{1.000005, 1.000005}}},
        HullCase{"convex_near_point_leaves_two", true, {{0, 0}, {1, 1}, {1.000005, 1.000005}}, {{1, 1}, {0, 0}}},
        HullCase{"detailed_near_point_leaves_two", false, {{0, 0}, {1, 0}, {1.000005, 0.000005}}, {{0, 0}, {1, 0}}},
        HullCase{"convex_triangle", true, {{0, 0}, {2, 0}, {1, 2}}, {{1, 2}, {0, 0}, {2, 0}, {1, 2}, {0, 0}, {1, 2}}},
        HullCase{"convex_square",
                 true,
                 {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
                 {{0, 1}, {0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}, {0, 1}}},
        HullCase{"convex_inner_point_dropped",
                 true,
                 {{1, 1}, {0, 0}, {2, 0}, {2, 2}, {0, 2}},
                 {{0, 2}, {0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}, {0, 2}}},
        // The first lowest point is the pivot although (0 0) lies left of it.
        HullCase{"convex_pivot_first_of_lowest",
                 true,
                 {{2, 0}, {0, 0}, {4, 0}, {3, 0}, {1, 0}, {2, 2}},
                 {{0, 0}, {2, 0}, {4, 0}, {2, 2}, {0, 0}, {2, 0}, {0, 0}}},
        HullCase{"convex_horizontal_line_keeps_all",
                 true,
                 {{0, 0}, {1, 0}, {2, 0}, {3, 0}},
                 {{1, 0}, {0, 0}, {3, 0}, {2, 0}, {1, 0}, {0, 0}, {1, 0}}},
        HullCase{
            "convex_slanted_line", true, {{2, 2}, {0, 0}, {1, 1}}, {{2, 2}, {0, 0}, {1, 1}, {2, 2}, {0, 0}, {2, 2}}},
        // Nearly on one ray: the angle order ties them (equal rounded
        // cotangents, nearer first), though some lie just beyond the farthest.
        HullCase{"convex_nearly_collinear_ray",
                 true,
                 {{-9.1090081300531764, 10.824883581921746},
                  {-106.00484741225755, 125.9731154011351},
                  {-266.61124665378276, 316.833146425282},
                  {-496.17313517070636, 589.63789997942001},
                  {-660.88467549706991, 785.37636273798671},
                  {0, 0}},
                 {{-660.88467549706991, 785.37636273798671},
                  {0, 0},
                  {-660.88467549706991, 785.37636273798671},
                  {0, 0},
                  {-660.88467549706991, 785.37636273798671}}},
        HullCase{"detailed_square", false, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}},
        HullCase{"detailed_horizontal_line",
                 false,
                 {{0, 0}, {1, 0}, {2, 0}, {3, 0}},
                 {{3, 0}, {2, 0}, {1, 0}, {0, 0}, {3, 0}}},
        // A notch of about 127 degrees is shallow and stays...
        HullCase{"detailed_shallow_notch_stays",
                 false,
                 {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {2, 3}},
                 {{0, 0}, {4, 0}, {4, 4}, {2, 3}, {0, 4}, {0, 0}}},
        // ... one of about 106 degrees is cut.
        HullCase{"detailed_sharp_notch_cut",
                 false,
                 {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {2, 2.5}},
                 {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}}},
        // The short step from (4 4) on to (4.1 4.3) turns right after the
        // long one up to it: (4 4) comes off the hull.
        HullCase{"detailed_short_step_drops_corner",
                 false,
                 {{0, 0}, {4, 0}, {4, 4}, {4.1, 4.3}, {0, 4}},
                 {{0, 0}, {4, 0}, {4.1, 4.3}, {0, 4}, {0, 0}}}),
    [](const auto& info) { return info.param.name; });

// The name is shared with the parameterised suite, but that one runs as Cases/HullBuilderTest, so
// a filter for HullBuilderTest.* selects only the plain tests.
TEST(HullBuilderTest, ConvexSortsThePointListAroundThePivot)
{
    // The last point is within the tolerance of (1 1) and is removed from the caller's list,
    // leaving four of five. The others are ordered by their angle about (0 0), at 0, 45 and 90
    // degrees, with the pivot itself at the end.
    Points points{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {1, 1.000001}};
    run(true, points);
    EXPECT_EQ(coordinates(points), coordinates({{1, 0}, {1, 1}, {0, 1}, {0, 0}}));
}

// Code that goes on using its list after a detailed build has to expect one point more than it put
// in, though not in each case.
TEST(HullBuilderTest, DetailedClosesTheCallersListOnTheLowestPoint)
{
    // Four points go in and five come back, the fifth being a copy of (0 0).
    Points open{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    run(false, open);
    EXPECT_EQ(coordinates(open), coordinates({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}));

    // Sorted about the centre, the list already ends within the tolerance of
    // the lowest point: nothing is appended, and that last point is not
    // pushed.
    Points closed{{0, -4e-6}, {0, 4e-6}, {2, 0}, {4, 0}};
    // The two points at x = 0 are 0.000008 apart and count as one. The trace still closes on the
    // exact lowest point, and (0 4e-6) does not appear in it.
    EXPECT_EQ(coordinates(run(false, closed)), coordinates({{0, -4e-6}, {4, 0}, {2, 0}, {0, -4e-6}}));
    // Still four points: the merged point was left out of the trace but not taken out of the list.
    EXPECT_EQ(closed.size(), 4u);
}

}  // namespace
}  // namespace velkor
