#include <gtest/gtest.h>

#include <cmath>

#include "operations/hull/exact_orientation.h"

namespace velkor {
namespace {

// Points within a few units in the last place of (0.5 0.5), against the line
// through (12 12) and (24 24): the plain double formula gets many of these
// wrong, while the exact side is the sign of y - x.
TEST(ExactOrientationTest, JudgesNearlyCollinearPointsExactly)
{
    const double unit = std::ldexp(1.0, -53);
    for (int i = 0; i < 24; ++i) {
        for (int j = 0; j < 24; ++j) {
            const double x = 0.5 + i * unit;
            const double y = 0.5 + j * unit;
            const int expected = (j > i) - (j < i);
            EXPECT_EQ(exact_orientation(12, 12, 24, 24, x, y), expected) << i << " " << j;
        }
    }
}

TEST(ExactOrientationTest, PlainTurns)
{
    EXPECT_EQ(exact_orientation(0, 0, 1, 0, 1, 1), 1);
    EXPECT_EQ(exact_orientation(0, 0, 1, 1, 1, 0), -1);
    EXPECT_EQ(exact_orientation(0, 0, 1, 1, 3, 3), 0);
}

}  // namespace
}  // namespace velkor
