// Counting where the rings of a shape cross, and the bound that
// keeps the repair from noding rings that cross too often.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
