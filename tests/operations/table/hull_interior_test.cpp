// The interior a group's hull so far lets points go by: told for certain
// (a point let go has its whole tolerance box strictly inside), and with
// work that grows as the log of the hull's corners, so that the points of a
// long ring, each on its own hull, cost n log n and not n times n. The
// hull's steps stop at a cancel within a bounded number of steps.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "operations/hull/exact_orientation.h"
#include "operations/table/bounded_hull_points.h"
#include "operations/table/hull_interior.h"
#include "operations/table/points_hull.h"
#include "platform/com/com_error.h"
#include "platform/geometry/geometry_cancel.h"
#include "platform/geometry/igeometry.h"

namespace velkor::test {
namespace {

using Points = std::vector<CHPoint>;

// n corners on a circle, counter-clockwise from the lowest, as the vertices
// of a polygon digitised round a circle are.
Points circle(std::size_t n, double radius)
{
    Points corners;
    for (std::size_t i = 0; i < n; ++i) {
        const double angle = -M_PI / 2 + 2 * M_PI * double(i) / double(n);
        corners.push_back({radius * std::cos(angle), radius * std::sin(angle)});
    }
    return corners;
}

// The box of a point strictly inside every side, each corner of the box
// against each side decided exactly; the box's sides are taken a little
// short of the tolerance so that rounding of its corners only shrinks it.
bool box_inside_every_side(const Points& corners, const CHPoint& p)
{
    const double reach = repeat_box * (1 - 1e-9);
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const CHPoint& a = corners[i];
        const CHPoint& b = corners[(i + 1) % corners.size()];
        for (const double dx : {-reach, reach})
            for (const double dy : {-reach, reach})
                if (exact_orientation(a.x, a.y, b.x, b.y, p.x + dx, p.y + dy) <= 0)
                    return false;
    }
    return true;
}

TEST(HullInteriorTest, APointLetGoHasItsWholeBoxInside)
{
    const struct {
        const char* name;
        Points corners;
        double scale;
    } cases[] = {
        {"a circle of 1,000 corners", circle(1000, 100), 100},
        {"a circle in projected metres", [] {
             Points c = circle(500, 2e4);
             for (CHPoint& p : c)
                 p = {p.x + 5e5, p.y + 4e6};
             return c;
         }(), 2e4},
        {"a thin sliver", {{0, 0}, {1000, 0}, {1000.5, 0.0001}, {0.5, 0.0002}}, 1000},
        {"a triangle", {{0, 0}, {3, 0}, {0, 4}}, 4},
    };
    std::mt19937 random(5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const hull_interior interior(c.corners);
        std::uniform_real_distribution<double> coordinate(-1.2 * c.scale, 1.2 * c.scale);
        std::uniform_real_distribution<double> nudge(-3 * repeat_box, 3 * repeat_box);
        // Points anywhere, and points next to the corners and the sides'
        // middles, where the box is partly out.
        Points probes;
        for (int i = 0; i < 2000; ++i)
            probes.push_back({c.corners[0].x + coordinate(random), c.corners[0].y + coordinate(random)});
        for (std::size_t i = 0; i < c.corners.size(); ++i) {
            const CHPoint& a = c.corners[i];
            const CHPoint& b = c.corners[(i + 1) % c.corners.size()];
            for (int k = 0; k < 4; ++k) {
                probes.push_back({a.x + nudge(random), a.y + nudge(random)});
                probes.push_back({(a.x + b.x) / 2 + nudge(random), (a.y + b.y) / 2 + nudge(random)});
            }
        }
        int held = 0;
        for (const CHPoint& p : probes) {
            if (!interior.holds(p))
                continue;
            ++held;
            EXPECT_TRUE(box_inside_every_side(c.corners, p)) << p.x << " " << p.y;
        }
        EXPECT_GT(held, 0);
    }
}

// Every corner of a circle, and a point a unit inside each side (outside the
// inner rectangle): what a long ring's points ask of the hull of those
// before them.
TEST(HullInteriorTest, ItsWorkGrowsAsTheLogOfTheCorners)
{
    for (const std::size_t n : {std::size_t{1} << 10, std::size_t{1} << 14}) {
        SCOPED_TRACE(n);
        const Points corners = circle(n, 1000);
        const hull_interior interior(corners);
        const std::size_t before = interior.turns_taken();
        std::size_t asked = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const CHPoint& a = corners[i];
            const CHPoint& b = corners[(i + 1) % n];
            EXPECT_FALSE(interior.holds(a));
            EXPECT_TRUE(interior.holds({0.999 * (a.x + b.x) / 2, 0.999 * (a.y + b.y) / 2}));
            asked += 2;
        }
        // Four corners of a box, each found by bisection: a few turns more
        // than log2 n per corner.
        const double log_n = std::log2(double(n));
        EXPECT_LE(double(interior.turns_taken() - before), double(asked) * 4 * (log_n + 3));
    }
}

// A scope whose run was cancelled, once the scope has seen it: it asks its
// run only every few milliseconds.
class CancelledRun {
public:
    CancelledRun()
    {
        while (!geometry::cancel_requested()) {}
    }

private:
    geometry::CancelScope scope_{[] { return true; }};
};

TEST(HullInteriorTest, TheHullsStepsStopAtACancel)
{
    const Points ring = circle(400'000, 1e5);
    const CancelledRun cancelled;
    {
        SCOPED_TRACE("points added to a group");
        bounded_hull_points kept;
        std::size_t added = 0;
        try {
            for (const CHPoint& p : ring) {
                kept.add(p, 64);
                ++added;
            }
            ADD_FAILURE() << "every point was added after the cancel";
        } catch (const _com_error& error) {
            EXPECT_EQ(error.Error(), E_ABORT);
        }
        EXPECT_LT(added, 65'536u);
    }
    // The group's order and the hull's sort and trace, on points kept.
    {
        SCOPED_TRACE("ordering the points");
        Points points = ring;
        EXPECT_THROW(order_hull_points(points), _com_error);
    }
    {
        SCOPED_TRACE("building the hull");
        Points points = ring;
        EXPECT_THROW(hull_of_ordered_points(points, true, nullptr), _com_error);
    }
}

}  // namespace
}  // namespace velkor::test
