#include "operations/surface/advanced_isoline_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/operations/surface/grid_heights.h"

namespace {

using velkor::test::GridHeights;

double signed_area(const IsolineChainer::Chain& ring)
{
    double twice = 0;
    for (std::size_t i = 1; i < ring.size(); ++i)
        twice += double(ring[i - 1].x) * ring[i].y - double(ring[i].x) * ring[i - 1].y;
    return twice / 2 / 1e6;
}

struct Contours {
    std::vector<std::vector<IsolineChainer::Chain>> levels;
};

Contours contour(GridHeights& heights, std::vector<double> values, double z_factor = 1.0)
{
    AdvancedIsolineBuilder builder(heights, heights.width(), values, z_factor, IsolineGridFrame{});
    // The sweep the contour job makes: top row of cells first.
    for (int j = heights.height() - 2; j >= 0; --j)
        for (int i = 0; i + 1 < heights.width(); ++i)
            builder.process_cell(i, j);
    Contours result;
    for (std::size_t k = 0; k < values.size(); ++k)
        result.levels.push_back(builder.level_chains(k));
    return result;
}

// A cone peaking at 10 in the middle of an 11 x 11 grid.
double cone(int x, int y)
{
    return 10.0 - std::hypot(x - 5.0, y - 5.0);
}

TEST(AdvancedIsolineBuilder, PeakGivesOneClockwiseRingPerValueBelowIt)
{
    GridHeights heights(11, 11, cone);
    const Contours result = contour(heights, {8, 6, 10, 12, 7.5});

    for (std::size_t k : {0u, 1u, 4u}) {
        ASSERT_EQ(result.levels[k].size(), 1u) << "value index " << k;
        const auto& ring = result.levels[k].front();
        EXPECT_EQ(ring.front(), ring.back());
        EXPECT_LT(signed_area(ring), 0) << "clockwise, higher ground on the right";
    }
    // The peak itself counts as below the value 10; 12 is never reached.
    EXPECT_TRUE(result.levels[2].empty());
    EXPECT_TRUE(result.levels[3].empty());
    // Lower contours enclose more.
    EXPECT_LT(signed_area(result.levels[1].front()), signed_area(result.levels[4].front()));
}

TEST(AdvancedIsolineBuilder, SlopeGivesOneOpenLineWithHigherGroundOnTheRight)
{
    // Rising to the north-east; value 4.5 crosses from border to border.
    GridHeights heights(6, 5, [](int x, int y) { return 0.5 * x + y; });
    const Contours result = contour(heights, {4.5});
    ASSERT_EQ(result.levels[0].size(), 1u);
    const auto& line = result.levels[0].front();
    EXPECT_NE(line.front(), line.back());
    for (std::size_t i = 1; i < line.size(); ++i) {
        const double mx = (line[i - 1].x + line[i].x) / 2000.0;
        const double my = (line[i - 1].y + line[i].y) / 2000.0;
        // The right-hand normal of the segment's direction.
        const double nx = (line[i].y - line[i - 1].y);
        const double ny = -(line[i].x - line[i - 1].x);
        const double length = std::hypot(nx, ny);
        const double right = 0.5 * (mx + 0.01 * nx / length) + (my + 0.01 * ny / length);
        EXPECT_GT(right, 4.5);
    }
}

TEST(AdvancedIsolineBuilder, ValuesEqualToCellsCountAsBelow)
{
    // One cell at height 1 on a plain of 0: value 0 is at the plain, which
    // counts as below, so the ring goes round the raised cell.
    GridHeights heights(3, 3, [](int x, int y) { return x == 1 && y == 1 ? 1.0 : 0.0; });
    const Contours result = contour(heights, {0.0, 1.0});
    ASSERT_EQ(result.levels[0].size(), 1u);
    EXPECT_EQ(result.levels[0].front().front(), result.levels[0].front().back());
    EXPECT_TRUE(result.levels[1].empty());
}

TEST(AdvancedIsolineBuilder, BottomRowOfCellsIsContoured)
{
    // Only the two southern raster rows differ.
    GridHeights heights(4, 4, [](int x, int y) { return y == 0 ? double(x) : 10.0; });
    const Contours result = contour(heights, {1.5});
    ASSERT_FALSE(result.levels[0].empty());
    for (const auto& chain : result.levels[0])
        for (const IsolinePoint& p : chain)
            EXPECT_LE(p.y, 1000);
}

TEST(AdvancedIsolineBuilder, ZFactorScalesHeightsBeforeTheyAreCompared)
{
    GridHeights heights(11, 11, cone);
    // Heights reach 20 after scaling by 2: value 15 lies on the cone.
    EXPECT_EQ(contour(heights, {15}, 2.0).levels[0].size(), 1u);
    EXPECT_TRUE(contour(heights, {15}, 1.0).levels[0].empty());
}

TEST(AdvancedIsolineBuilder, NoDataCellsYieldNoSegments)
{
    const double no_data = std::numeric_limits<double>::quiet_NaN();
    GridHeights heights(11, 11, [&](int x, int y) { return x == 8 && y == 5 ? no_data : cone(x, y); });
    const Contours result = contour(heights, {6});
    // The ring at distance 4 runs through the cells round (8, 5); without
    // them it stays open, and no vertex lies in those cells.
    ASSERT_EQ(result.levels[0].size(), 1u);
    const auto& line = result.levels[0].front();
    EXPECT_NE(line.front(), line.back());
    for (const IsolinePoint& p : line)
        EXPECT_FALSE(p.x > 7000 && p.x < 9000 && p.y > 4000 && p.y < 6000) << p.x << "," << p.y;
}

}  // namespace
