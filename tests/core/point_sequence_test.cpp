#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "core/point_sequence.h"

namespace {

using utils::shared_point;

const double pi = std::acos(-1.0);

TEST(PointAngle, RunsCounterClockwiseFromTheRight)
{
    const struct {
        shared_point centre, point;
        double expected;
    } cases[] = {
        {{0, 0}, {1, 0}, 0},
        {{0, 0}, {0, 1}, pi / 2},
        {{0, 0}, {-1, 0}, pi},
        {{0, 0}, {0, -1}, 3 * pi / 2},
        {{0, 0}, {0, 0}, 0},
        {{0, 0}, {1, 1}, pi / 4},
        {{0, 0}, {-1, 1}, 3 * pi / 4},
        {{0, 0}, {-1, -1}, 5 * pi / 4},
        {{0, 0}, {1, -1}, 7 * pi / 4},
        {{10, 10}, {10, 12}, pi / 2},
        {{10, 10}, {7, 10}, pi},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(utils::point_angle(c.centre, c.point), c.expected, 1e-12)
            << c.point.x - c.centre.x << "," << c.point.y - c.centre.y;
}

TEST(OrderByAngle, SortsByAngleThenNearerFirstThenInputOrder)
{
    const struct {
        std::vector<shared_point> points;
        std::vector<std::size_t> expected;
    } cases[] = {
        {{{1, 1}, {-1, -1}, {1, -1}, {-1, 1}}, {0, 3, 1, 2}},
        {{{3, 0}, {-4, 0}, {1, 0}}, {2, 0, 1}},
        {{{2, 2}, {1, 1}, {2, 2}, {0, -5}}, {1, 0, 2, 3}},
        {{}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(utils::order_by_angle({0, 0}, c.points), c.expected);
}

std::string text(const std::vector<shared_point>& points)
{
    std::ostringstream out;
    for (const auto& p : points)
        out << "(" << p.x << " " << p.y << ")";
    return out.str();
}

TEST(RepeatedThrice, GivesPointsMetThreeTimesOnceInAscendingOrder)
{
    const struct {
        std::vector<shared_point> points;
        const char* expected;
    } cases[] = {
        {{{0, 0}, {1, 0}, {0, 0}, {0, 1}, {0, 0}, {-1, 0}}, "(0 0)"},
        {{{0, 0}, {1, 0}, {0, 0}, {0, 1}}, ""},
        {{{5, 5}, {1, 1}, {5, 5}, {1, 1}, {5, 5}, {1, 1}, {1, 1}, {9, 9}}, "(1 1)(5 5)"},
        {{{1, 2}, {1, 1}, {1, 2}, {1, 1}, {1, 2}}, "(1 2)"},
        {{{0, 0}, {0, 1e-12}, {1e-12, 0}}, ""},
        {{{NAN, 0}, {NAN, 0}, {NAN, 0}}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text(utils::repeated_thrice(c.points)), c.expected) << text(c.points);
}

}  // namespace
