// Pieces thinner than the resolution, at and around the width that decides.
#include <gtest/gtest.h>

#include <cmath>

#include "operations/shape/arealess_piece.h"
#include "platform/geometry/path_data.h"

namespace velkor::test {
namespace {

// A closed rectangle of this width and height, turned by the angle.
geometry::PathData rectangle(double width, double height, double degrees)
{
    const double c = std::cos(degrees * M_PI / 180.0), s = std::sin(degrees * M_PI / 180.0);
    geometry::PathData ring;
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {0.0, height}, {width, height}, {width, 0.0}, {0.0, 0.0}})
        ring.append_vertex({1000.0 + x * c - y * s, 2000.0 + x * s + y * c});
    return ring;
}

TEST(ArealessPiece, DecidesByTwiceTheAreaOverThePerimeterAtAnyTurn)
{
    struct Case {
        double width, height, resolution;
        bool arealess;
    };
    // A 10 by h rectangle is 10h / (10 + h) wide.
    const Case cases[] = {
        {10.0, 0.001, 0.001, true},    {10.0, 0.001, 0.00099995, true}, {10.0, 0.001, 0.00099985, false},
        {10.0, 0.0021, 0.001, false},  {10.0, 0.0019, 0.001, false}, {10.0, 5.0, 0.001, false},
        {10.0, 5.0, 3.4, true},        {10.0, 5.0, 3.3, false},      {10.0, 0.0, 0.001, true},
        {10.0, 0.001, 0.0, false},     {0.0, 0.0, 0.0, true},
    };
    for (const double degrees : {0.0, 30.0, 45.0, 90.0}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " at " << degrees << " degrees, "
                                            << c.resolution);
            const geometry::PathData ring = rectangle(c.width, c.height, degrees);
            EXPECT_EQ(is_arealess_piece({&ring}, c.resolution), c.arealess);
        }
    }
}

TEST(ArealessPiece, HolesTakeTheirAreaAwayAndAddTheirPerimeter)
{
    // A 10 x 10 square with a 9.998 x 9.998 hole: a frame 0.001 wide.
    geometry::PathData outer = rectangle(10.0, 10.0, 0.0);
    geometry::PathData hole;
    for (const auto& [x, y] : {std::pair{0.001, 0.001}, {9.999, 0.001}, {9.999, 9.999}, {0.001, 9.999}, {0.001, 0.001}})
        hole.append_vertex({1000.0 + x, 2000.0 + y});
    EXPECT_TRUE(is_arealess_piece({&outer, &hole}, 0.0011));
    EXPECT_FALSE(is_arealess_piece({&outer, &hole}, 0.0009));
}

}  // namespace
}  // namespace velkor::test
