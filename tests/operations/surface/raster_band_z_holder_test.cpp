/*
 * Checks the two adapters that present a raster band as a height grid with y counted from the
 * bottom, while the fixture's fill and pixel count rows from the top. CachedRasterBandZHolder
 * reads through a window of the band and gives no pointers; RasterBandZHolder hands out pointers
 * into a grid that save writes back.
 */
#include "operations/surface/cached_raster_band_z_holder.h"
#include "operations/surface/raster_band_z_holder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/exception.h"
#include "platform/com/com_error.h"
#include "tests/operations/surface/surface_fixture.h"

namespace {

using velkor::CachedRasterBandZHolder;
using velkor::RasterBandZHolder;

class ZHolders : public velkor::test::SurfaceFolder {};

TEST_F(ZHolders, CachedHolderCountsRowsFromTheBottom)
{
    const IRasterBandPtr band = create_band(L"six.tif", 3, 2);
    fill(band, [](long column, long row) { return 1.0 + row * 3 + column; });
    CachedRasterBandZHolder heights(band);
    // The top row holds 1 2 3 and the bottom row 4 5 6, so (0, 0) is 4 and (2, 1) is 3.
    EXPECT_EQ(heights.get(0, 0), 4);
    EXPECT_EQ(heights.get(2, 1), 3);
    EXPECT_EQ(heights.get(1, 0), 5);
    EXPECT_THROW(heights.get(3, 0), _com_error);
    EXPECT_THROW(heights.get(0, 2), _com_error);
    // Heights from the cached holder can only be read, so asking for a pointer throws even for a
    // cell inside the band.
    EXPECT_THROW(heights.ptr(0, 0), velkor::exception);
}

TEST_F(ZHolders, CachedHolderReadsNoDataAsNaN)
{
    const IRasterBandPtr band = create_band(L"holes.tif", 2, 2, PT_FLOAT);
    IRasterPropsPtr(band)->put_NoDataValue(-9999.5);
    fill(band, [](long column, long row) { return column == row ? -9999.5 : 2.0; });
    CachedRasterBandZHolder heights(band);
    // The holes are at raster cells (0, 0) and (1, 1). With two rows y is 1 - row, which makes
    // them (0, 1) and (1, 0) here.
    EXPECT_TRUE(std::isnan(heights.get(0, 1)));
    EXPECT_TRUE(std::isnan(heights.get(1, 0)));
    EXPECT_EQ(heights.get(1, 1), 2.0);
}

TEST_F(ZHolders, CachedWindowReloadsFromAColumnLeftOfIt)
{
    const IRasterBandPtr band = create_band(L"row.tif", 8, 1);
    fill(band, [](long column, long) { return double(column); });
    CachedRasterBandZHolder heights(band);
    EXPECT_EQ(heights.get(5, 0), 5);
    // Changed behind the window: only a reload sees it.
    fill(band, [](long column, long) { return 10.0 + column; });
    // Column 6 still gives the old value, so it came from the window. Column 3 lies left of the
    // window and forces a reload, after which column 6 is new as well.
    EXPECT_EQ(heights.get(6, 0), 6);
    EXPECT_EQ(heights.get(3, 0), 13);
    EXPECT_EQ(heights.get(6, 0), 16);
}

TEST_F(ZHolders, CachedWindowKeepsThirteenRowsOnVeryWideBands)
{
    // Ten million values leave room for fewer than 13 rows of a million
    // columns; the window still takes 13 and every row reads right.
    const long columns = 1'000'000;
    const long rows = 15;
    const IRasterBandPtr band = create_band(L"wide.tif", columns, rows, PT_UCHAR);
    // Values stay below 251 and fit a byte. Neighbouring columns differ by 1 and neighbouring rows
    // by 7, modulo 251, so a shifted read would show.
    fill(band, [](long column, long row) { return double((row * 7 + column) % 251); });
    CachedRasterBandZHolder heights(band);
    // Thirteen of the 15 rows fit in the window, so this downward pass and the upward one below
    // both have to move it.
    for (int y = rows - 1; y >= 0; --y)
        for (int x : {0, 1, 999'999})
            ASSERT_EQ(heights.get(x, y), double(((rows - 1 - y) * 7 + x) % 251)) << x << "," << y;
    for (int y = 0; y < rows; ++y)
        ASSERT_EQ(heights.get(17, y), double(((rows - 1 - y) * 7 + 17) % 251)) << y;
}

TEST_F(ZHolders, WholeHolderSavesWithRowZeroAtTheBottom)
{
    const IRasterBandPtr band = create_band(L"bytes.tif", 2, 3, PT_UCHAR);
    IRasterPropsPtr(band)->put_NoDataValue(99);
    RasterBandZHolder grid(band);
    ASSERT_EQ(grid.width(), 2);
    ASSERT_EQ(grid.height(), 3);
    *grid.ptr(0, 0) = 7.9;
    *grid.ptr(1, 0) = -1.5;
    *grid.ptr(0, 2) = 42;
    *grid.ptr(1, 2) = std::numeric_limits<double>::quiet_NaN();
    // pixel reads the band itself, so the edits must be saved first.
    grid.save();
    // y 0 is raster row 2. Fractions are cut off, so 7.9 becomes 7, and -1.5 becomes -1, which
    // wraps to 255 in an unsigned byte. NaN is stored as the NoData value 99, and the cell left
    // alone stays 0.
    EXPECT_EQ(pixel(band, 0, 2), 7);
    EXPECT_EQ(pixel(band, 1, 2), 255);
    EXPECT_EQ(pixel(band, 0, 0), 42);
    EXPECT_EQ(pixel(band, 1, 0), 99);
    EXPECT_EQ(pixel(band, 0, 1), 0);
}

}  // namespace
