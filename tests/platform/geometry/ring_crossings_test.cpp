// Counting where the rings of a shape cross, and the bound that
// keeps the repair from noding rings that cross too often.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/com/com_error.h"
#include "platform/geometry/geometry_cancel.h"
#include "platform/geometry/interfaces.h"
#include "platform/geometry/repair_bound.h"
#include "platform/geometry/ring_crossings.h"
#include "tests/platform/geometry/geometry_wkt.h"

namespace {

using geometry::PathData;
using geometry::Vertex;

PathData ring(std::vector<std::pair<double, double>> points)
{
    PathData path;
    for (const auto& [x, y] : points)
        path.vertices.push_back(Vertex{x, y});
    path.vertices.push_back(path.vertices.front());
    return path;
}

std::size_t crossings(const std::vector<PathData>& rings, std::size_t stop_after = 1000)
{
    geometry::RingList list;
    for (const PathData& r : rings)
        list.push_back(&r);
    return geometry::count_ring_crossings(list, stop_after);
}

TEST(RingCrossings, CountsThePairsOfSegmentsThatCrossButNotThoseThatTouch)
{
    struct Case {
        const char* name;
        std::vector<PathData> rings;
        std::size_t expected;
    };
    const Case cases[] = {
        {"square", {ring({{0, 0}, {0, 10}, {10, 10}, {10, 0}})}, 0},
        {"bow tie", {ring({{0, 0}, {10, 10}, {10, 0}, {0, 10}})}, 1},
        {"square with a hole apart", {ring({{0, 0}, {0, 10}, {10, 10}, {10, 0}}), ring({{2, 2}, {2, 4}, {4, 4}, {4, 2}})},
         0},
        {"two squares across each other",
         {ring({{0, 0}, {0, 10}, {10, 10}, {10, 0}}), ring({{5, -5}, {5, 5}, {15, 5}, {15, -5}})},
         2},
        {"a hole touching its ring at a vertex",
         {ring({{0, 0}, {0, 10}, {10, 10}, {10, 0}}), ring({{0, 5}, {5, 7}, {5, 3}})},
         0},
        {"parts sharing an edge and a corner",
         {ring({{0, 0}, {0, 10}, {10, 10}, {10, 0}}), ring({{10, 0}, {10, 10}, {20, 10}, {20, 0}}),
          ring({{20, 10}, {20, 20}, {30, 20}, {30, 10}})},
         0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(crossings(c.rings), c.expected) << c.name;
}

// The regular star {n/k}: n vertices on a circle, each joined to the k-th
// next one; its sides cross n(k - 1) times.
PathData star(int n, int k, double turn = 0.0)
{
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < n; ++i) {
        const double angle = turn + 2.0 * M_PI * (i * k % n) / n;
        points.emplace_back(100.0 * std::cos(angle), 100.0 * std::sin(angle));
    }
    return ring(points);
}

// A ring of `count` teeth whose long sides all overlap along X and never
// cross: a comb.
PathData comb(int count)
{
    std::vector<std::pair<double, double>> points{{0, 0}};
    for (int i = 0; i < count; ++i) {
        points.emplace_back(1000, 2.0 * i);
        points.emplace_back(1000, 2.0 * i + 1);
        points.emplace_back(1, 2.0 * i + 1);
        points.emplace_back(1, 2.0 * i + 2);
    }
    points.emplace_back(0, 2.0 * count);
    return ring(points);
}

// A star whose points alternate between two radii: every side overlaps many
// others along both axes and none crosses another.
PathData spiky(int count)
{
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < count; ++i) {
        const double angle = 2.0 * M_PI * i / count;
        const double radius = i % 2 ? 100.0 : 1000.0;
        points.emplace_back(radius * std::cos(angle), radius * std::sin(angle));
    }
    return ring(points);
}

TEST(RingCrossings, CountsEveryCrossingOfStarsCombsAndStrips)
{
    std::vector<PathData> strips;
    for (int i = 0; i < 5; ++i)
        strips.push_back(ring({{10 + i * 5.0, -1}, {10 + i * 5.0, 100}, {11 + i * 5.0, 100}, {11 + i * 5.0, -1}}));
    strips.push_back(comb(50));
    struct Case {
        const char* name;
        std::vector<PathData> rings;
        std::size_t expected;
    };
    const Case cases[] = {
        {"pentagram with a vertical side", {star(5, 2)}, 5},
        {"pentagram with a horizontal side", {star(5, 2, M_PI / 10.0)}, 5},
        {"{7/3}", {star(7, 3)}, 14},
        {"{9/4}", {star(9, 4, 0.3)}, 27},
        {"{101/50}", {star(101, 50, 0.1)}, 101 * 49},
        {"two pentagrams apart",
         {star(5, 2),
          [] {
              PathData moved = star(5, 2);
              for (auto& v : moved.vertices)
                  v.x += 500.0;
              return moved;
          }()},
         10},
        {"a comb", {comb(2000)}, 0},
        {"a spiky star", {spiky(4000)}, 0},
        // Both long sides of each of the 5 strips cross the 100 long sides
        // of the comb's 50 teeth.
        {"strips across a comb", strips, 5 * 2 * 50 * 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(crossings(c.rings, 100'000), c.expected) << c.name;
}

// Sides with a coordinate that is not finite, or too far apart for their
// slope to be one, take no part in the count.
TEST(RingCrossings, SidesWithoutAFiniteSlopeAreLeftOut)
{
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<PathData> rings{ring({{0, 0}, {10, 10}, {10, 0}, {0, 10}}),
                                      ring({{0, 0}, {inf, 5}, {50, 10}, {-inf, 3}}),
                                      ring({{0, 0}, {nan, 5}, {50, nan}, {1, 3}}),
                                      ring({{-1e308, -1e308}, {1e308, 1e308}, {1e308, -1e308}, {-1e308, 1e308}})};
    EXPECT_EQ(crossings(rings), 1u);
}

// A cancel ends the count on the thread of its run.
TEST(RingCrossings, TheCountEndsOnACancel)
{
    const std::vector<PathData> rings{star(101, 50)};
    const geometry::CancelScope scope([] { return true; });
    // The scope asks its run only every few milliseconds: the count begins
    // once it has seen the cancel.
    while (!geometry::cancel_requested()) {}
    try {
        crossings(rings, 100'000);
        ADD_FAILURE() << "the count went on after the cancel";
    } catch (const _com_error& error) {
        EXPECT_EQ(error.Error(), E_ABORT);
    }
}

TEST(RingCrossings, StopsCountingOncePastTheBound)
{
    // Twenty vertical and twenty horizontal strips: 400 places where two
    // cross, where the two long sides of each meet those of the other.
    std::vector<PathData> strips;
    for (int i = 0; i < 20; ++i) {
        strips.push_back(ring({{i * 5.0, -1}, {i * 5.0, 100}, {i * 5.0 + 1, 100}, {i * 5.0 + 1, -1}}));
        strips.push_back(ring({{-1, i * 5.0}, {100, i * 5.0}, {100, i * 5.0 + 1}, {-1, i * 5.0 + 1}}));
    }
    EXPECT_EQ(crossings(strips, 10'000), 1600u);
    EXPECT_EQ(crossings(strips, 99), 100u);
}

// Under a bound the repair of rings that cross more often raises before it
// nodes anything; without one, or under a higher one, it repairs them.
TEST(RingCrossings, TheRepairStopsAtTheThreadsBound)
{
    const std::string bow_ties = "MULTIPOLYGON (((0 0,10 10,10 0,0 10,0 0)),((20 0,30 10,30 0,20 10,20 0)))";
    const auto simplify = [&bow_ties] {
        IGeometryPtr shape = velkor::test::from_wkt(bow_ties);
        ITopologicalOperatorPtr(shape)->Simplify();
        return IGeometryCollectionPtr(shape)->GeometryCount();
    };
    EXPECT_EQ(simplify(), 4);
    {
        const geometry::RepairBound bound(2);
        EXPECT_EQ(simplify(), 4);
    }
    const geometry::RepairBound outer(100);
    {
        const geometry::RepairBound inner(1);
        try {
            simplify();
            ADD_FAILURE() << "repaired past the bound";
        } catch (const geometry::RepairBoundReached& reached) {
            EXPECT_EQ(reached.most_crossings(), 1u);
        }
    }
    EXPECT_EQ(simplify(), 4);
}

}  // namespace
