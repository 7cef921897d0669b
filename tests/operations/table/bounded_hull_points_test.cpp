// Hulls from the points a small bound keeps against the hull of all points
// at once: the same vertices, start and collinear points, or a report that
// the kept points cannot be vouched for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "operations/table/bounded_hull_points.h"
#include "operations/table/points_hull.h"
#include "platform/geometry/interfaces.h"

namespace velkor::test {
namespace {

using Points = std::vector<CHPoint>;

// The hull's geometry type and every vertex as built, compared exactly.
struct Traced {
    int type = -1;
    std::vector<std::pair<double, double>> vertices;
    bool operator==(const Traced&) const = default;
};

Traced traced(Points points)
{
    Traced result;
    order_hull_points(points);
    const IGeometryPtr hull = hull_of_ordered_points(points, true, nullptr);
    if (!hull)
        return result;
    result.type = hull->GeometryType();
    if (const IPointCollectionPtr collection = hull)
        for (long i = 0; i < collection->PointCount(); ++i)
            result.vertices.emplace_back(collection->Point(i)->X(), collection->Point(i)->Y());
    return result;
}

// Coordinates from a fixed seed, the same on every run.
Points cloud(std::size_t count, double x0, double y0, double size, std::uint32_t seed)
{
    std::mt19937 random(seed);
    Points points;
    for (std::size_t i = 0; i < count; ++i) {
        const double x = x0 + size * (random() / 4294967296.0);
        const double y = y0 + size * (random() / 4294967296.0);
        points.push_back({x, y});
    }
    return points;
}

Points shuffled(Points points, std::uint32_t seed)
{
    std::shuffle(points.begin(), points.end(), std::mt19937(seed));
    return points;
}

Points joined(std::initializer_list<Points> parts)
{
    Points all;
    for (const Points& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

Points grid(int side)
{
    Points points;
    for (int x = 0; x < side; ++x)
        for (int y = 0; y < side; ++y)
            points.push_back({double(x), double(y)});
    return points;
}

Points collinear(int count)
{
    Points points;
    for (int i = 0; i < count; ++i)
        points.push_back({double(i), 2.0 * i + 1});
    return points;
}

Points circle(int count)
{
    Points points;
    for (int i = 0; i < count; ++i)
        points.push_back({1000 * std::cos(i * 0.1), 1000 * std::sin(i * 0.1)});
    return points;
}

// A point on the hull, a repeat of it within the builders' tolerance just
// outside, and a point deep inside at an angle between theirs seen from
// the lowest point: with it, the builders keep both; without, one.
Points repeats_split_by_a_point_inside()
{
    return {{0, 0}, {20, 0}, {20, 10}, {10, 20}, {10.000006, 19.999996}, {0, 10}, {5, 10}};
}

TEST(BoundedHullPointsTest, KeptPointsGiveTheHullOfAll)
{
    const struct {
        const char* name;
        Points points;
        std::size_t bound;
        bool lets_go;  // some point is let go on the way
        bool exact;  // order() vouches for the kept points (else all are read again)
    } cases[] = {
        {"one point", {{3, 4}}, 4, false, true},
        {"two points", {{3, 4}, {-1, 7}}, 4, false, true},
        {"one point many times", Points(100, {3, 4}), 4, false, true},
        {"all points collinear", shuffled(collinear(60), 1), 8, false, true},
        {"collinear then one point off the line", joined({shuffled(collinear(60), 2), {{5, 0}}}), 8, false, true},
        {"exact repeats of corners and inner points",
         joined({Points(20, {0, 0}), Points(20, {9, 0}), Points(20, {9, 9}), Points(20, {0, 9}), Points(30, {4, 4}),
                 Points(30, {5, 3})}),
         6, true, true},
        {"random cloud", cloud(3000, 500000, 4000000, 10000, 7), 16, true, true},
        {"grid with collinear points on every edge", shuffled(grid(25), 3), 16, true, true},
        {"points on a circle", circle(63), 8, false, true},
        {"a group whose far points come last", joined({cloud(500, 0, 0, 1, 11), {{-50, -60}, {80, -55}, {10, 90}}}), 16,
         true, true},
        {"the lowest point moves below a horizontal edge",
         joined({{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {2, 3}}, cloud(100, 1, 0.5, 1, 5), {{2, -1}}}), 8, true,
         true},
        {"near repeats deep inside are let go",
         joined(
             {{{0, 0}, {100, 0}, {100, 100}, {0, 100}, {50, 50}, {50.000004, 50.000004}}, cloud(60, 40, 40, 20, 13)}),
         8, true, true},
        {"near repeats kept when nothing is let go", repeats_split_by_a_point_inside(), 64, false, true},
        {"near repeats on the hull split by a point let go",
         joined({repeats_split_by_a_point_inside(), cloud(40, 6, 8, 2, 17)}), 8, true, false},
        // A point just inside the hull so far, and a repeat of it that comes
        // later just outside: the builders drop the later one, as it follows
        // the first round the lowest point.
        {"a near repeat across an edge of the hull so far",
         joined({{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {9.999996, 5}}, cloud(20, 2, 2, 6, 19), {{10.000001, 5.000008}}}),
         8, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Traced expected = traced(c.points);
        bounded_hull_points kept;
        for (const CHPoint& p : c.points)
            kept.add(p, c.bound);
        EXPECT_EQ(kept.dropped_any(), c.lets_go);
        const bool exact = kept.order();
        EXPECT_EQ(exact, c.exact);
        if (exact) {
            EXPECT_EQ(traced(kept.points()), expected);
        }
    }
}

}  // namespace
}  // namespace velkor::test
