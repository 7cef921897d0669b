#include <gtest/gtest.h>

#include <functional>

#include "core/exception.h"
#include "operations/cached_raster_band_z_holder.h"
#include "operations/raster_band_z_holder.h"
#include "tests/platform/raster/raster_fixture.h"

namespace velkor::test {
namespace {

using ZHolders = raster_test::RasterFolder;

// Writes value(i) to the i-th cell of the whole band, row by row from the top.
template <class T>
void write_cells(IRasterBand* band, long columns, long rows, const std::function<T(std::size_t)>& value)
{
    IRawPixelsPtr pixels(band);
    IPixelBlockPtr block = pixels->CreatePixelBlock(columns, rows);
    auto values = block->PixelData(0).values<T>();
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = value(i);
    pixels->Write(0, 0, block);
}

TEST_F(ZHolders, CachedHolderCountsRowsFromTheBottom)
{
    IRasterBandPtr band = raster_test::first_band(create(L"three.tif", 3, 2));
    raster_test::fill_band(band, [](long column, long row) { return 1.0 + static_cast<double>(row * 3 + column); });
    CachedRasterBandZHolder heights(band);
    struct Case {
        int x, y;
        double value;
    };
    // Right to left, so that the window reloads from the requested column.
    for (const Case& c : {Case{2, 1, 3.0}, Case{0, 0, 4.0}, Case{2, 0, 6.0}, Case{1, 1, 2.0}, Case{0, 1, 1.0}})
        EXPECT_EQ(heights.get(c.x, c.y), c.value) << c.x << "," << c.y;
    try {
        heights.ptr(0, 0);
        FAIL();
    } catch (const velkor::exception& error) {
        EXPECT_EQ(error.message(), L"Write in CachedRasterBand.");
    }
    EXPECT_EQ(raster_test::error_of([&] { heights.get(3, 0); }), E_INVALIDARG);
}

TEST_F(ZHolders, CachedHolderSweepsATallBandInWindows)
{
    // 2,000 columns: windows of 5,000 rows, so a sweep from the top reloads.
    constexpr long columns = 2000;
    constexpr long rows = 6000;
    IRasterBandPtr band = raster_test::first_band(create(L"tall.tif", columns, rows, PT_LONG));
    write_cells<std::int32_t>(band, columns, rows, [](std::size_t i) { return static_cast<std::int32_t>(i); });

    CachedRasterBandZHolder heights(band);
    for (int y = rows - 1; y >= 0; y -= 7) {
        const int x = (rows - 1 - y) % columns;
        ASSERT_EQ(heights.get(x, y), static_cast<double>((rows - 1 - y) * columns + x)) << y;
    }
}

TEST_F(ZHolders, CachedHolderReadsEveryRowOfABandTooWideForTwelveRows)
{
    // Ten million values hold fewer than 13 rows of this band: the window
    // still reaches the requested row and ten rows above it.
    constexpr long columns = 800000;
    constexpr long rows = 16;
    IRasterBandPtr band = raster_test::first_band(create(L"wide.tif", columns, rows, PT_UCHAR));
    write_cells<std::uint8_t>(band, columns, rows, [](std::size_t i) {
        return static_cast<std::uint8_t>(1 + (i / columns) * 10 + i % columns % 7);
    });

    CachedRasterBandZHolder heights(band);
    for (int y = rows - 1; y >= 0; --y) {
        const long row = rows - 1 - y;
        for (const int x : {0, 399999, static_cast<int>(columns) - 1})
            ASSERT_EQ(heights.get(x, y), static_cast<double>(1 + row * 10 + x % 7)) << x << "," << y;
    }
    // A look back up the band after the sweep.
    EXPECT_EQ(heights.get(5, rows - 1), 6.0);
}

TEST_F(ZHolders, SavedGridConvertsToThePixelType)
{
    IRasterBandPtr band = raster_test::first_band(create(L"bytes.tif", 2, 2, PT_UCHAR));
    RasterBandZHolder grid(band);
    *grid.ptr(0, 0) = 7.9;
    *grid.ptr(1, 0) = -1.5;
    *grid.ptr(0, 1) = 200.0;
    *grid.ptr(1, 1) = 1.0;
    EXPECT_EQ(grid.get(1, 0), -1.5);
    grid.save();
    // Bottom row first in the grid, last in the band.
    EXPECT_EQ(raster_test::pixel(band, 0, 1), 7.0);
    EXPECT_EQ(raster_test::pixel(band, 1, 1), 255.0);
    EXPECT_EQ(raster_test::pixel(band, 0, 0), 200.0);
    EXPECT_EQ(raster_test::pixel(band, 1, 0), 1.0);
}

}  // namespace
}  // namespace velkor::test
