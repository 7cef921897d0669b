/*
 * Checks when a band has statistics, which cells they count and what makes them go away, and also
 * how NoData values and the raster's placement are reported. Asking for statistics computes them
 * if they are missing and they then stay with the raster, in the file or beside it. Writing pixels
 * or changing the NoData value drops them, and the next request computes them anew. Several tests
 * end a scope before reopening a file, so that the second object sees what was stored and not what
 * the first one held in memory.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/raster/iraster_statistics.h"
#include "tests/platform/raster/raster_fixture.h"

namespace {

using namespace raster_test;

class RasterBand : public RasterFolder {};

TEST_F(RasterBand, StatisticsAreComputedExactlyWhenMissingAndDroppedByWrites)
{
    {
        IRasterBandPtr band = first_band(create(L"stats.tif", 300, 200, PT_SHORT));
        // One extreme cell that a sample could miss.
        fill_band(band, [](long column, long row) { return column == 123 && row == 77 ? -500.0 : column % 10; });
        EXPECT_FALSE(band->HasStatistics());
        IRasterStatisticsPtr stats = band->Statistics();
        EXPECT_EQ(stats->Minimum(), -500.0);
        EXPECT_EQ(stats->Maximum(), 9.0);
        // The columns repeat 0 to 9, with a mean of 4.5 over 300 * 200 = 60000 cells, a sum of
        // 270000. Cell (123, 77) would have held 3 and holds -500 instead, so the sum is 269497
        // and the mean about 4.4916.
        EXPECT_NEAR(stats->Mean(), (4.5 * 60000 - 3 - 500) / 60000, 1e-9);
        EXPECT_TRUE(band->HasStatistics());
    }
    IRasterBandPtr band = first_band(reopen(L"stats.tif"));
    EXPECT_TRUE(band->HasStatistics());  // kept with the file
    // This write changes no size or type, only values, and that is enough to make the stored
    // statistics stale.
    fill_band(band, [](long, long) { return 42.0; });
    EXPECT_FALSE(band->HasStatistics());
    band->ComputeStatsAndHist();
    EXPECT_EQ(band->Statistics()->Minimum(), 42.0);
    EXPECT_EQ(band->Statistics()->Maximum(), 42.0);
    EXPECT_EQ(band->Statistics()->StandardDeviation(), 0.0);
}

TEST_F(RasterBand, StatisticsOfARasterOpenedToReadDoNotOutliveAWrite)
{
    // The returned dataset is dropped at the end of the statement, so the file is closed before it
    // is opened again to read.
    create(L"side.tif", 4, 4);
    first_band(reopen(L"side.tif"))->ComputeStatsAndHist();  // kept beside the file
    {
        IRasterBandPtr band = first_band(reopen(L"side.tif"));
        ASSERT_TRUE(band->HasStatistics());
        // The write has to remove the statistics beside the file too, not just those in memory;
        // otherwise the next opening would find the old ones.
        fill_band(band, [](long, long) { return 3.0; });
        EXPECT_FALSE(band->HasStatistics());
    }
    IRasterBandPtr band = first_band(reopen(L"side.tif"));
    EXPECT_FALSE(band->HasStatistics());
    // Stale statistics would describe the cells as they were before the write of 3.
    EXPECT_EQ(band->Statistics()->Maximum(), 3.0);
}

TEST_F(RasterBand, NoDataCellsAreLeftOutOfStatistics)
{
    IRasterBandPtr band = first_band(create(L"holes.tif", 3, 1, PT_FLOAT));
    fill_band(band, [](long column, long) { return column == 0 ? -9999.0 : column * 10.0; });
    // No NoData value is set yet, so -9999 counts as an ordinary value. Once it is declared as
    // NoData, the cells left are 10 and 20.
    EXPECT_EQ(band->Statistics()->Minimum(), -9999.0);
    IRasterPropsPtr(band)->put_NoDataValue(-9999.0);
    EXPECT_FALSE(band->HasStatistics());
    EXPECT_EQ(band->Statistics()->Minimum(), 10.0);
    EXPECT_EQ(band->Statistics()->Maximum(), 20.0);

    // Now every cell equals the NoData value, which leaves nothing to compute from; the request
    // raises E_FAIL instead of returning made-up numbers.
    IRasterPropsPtr(band)->put_NoDataValue(10.0);
    fill_band(band, [](long, long) { return 10.0; });
    EXPECT_EQ(error_of([&] { band->Statistics(); }), E_FAIL);
}

TEST_F(RasterBand, NoDataRoundTripsInEachFormat)
{
    for (const auto& [name, format] : {std::pair{L"nd.tif", L"TIFF"}, std::pair{L"nd.img", L"IMAGINE Image"}}) {
        SCOPED_TRACE(testing::Message() << format);
        {
            IRasterDatasetPtr dataset =
                workspace()->CreateRasterDataset(name, format, point(0, 0), 2, 2, 1, 1, 2, PT_FLOAT, nullptr, true);
            // A new raster has no NoData value, and the result tests as false. It must not be
            // mistaken for a value of 0.
            EXPECT_FALSE(IRasterPropsPtr(dataset)->NoDataValue());
            IRasterPropsPtr(dataset)->put_NoDataValue(-3.5);
        }
        // The value was set once on the dataset of two bands; after reopening, both bands and the
        // dataset itself must report it.
        IRasterBandCollectionPtr bands(reopen(name));
        for (long i = 0; i < bands->Count(); ++i)
            EXPECT_EQ(IRasterPropsPtr(bands->Item(i))->NoDataValue(), -3.5);
        EXPECT_EQ(IRasterPropsPtr(bands)->NoDataValue(), -3.5);
    }
}

TEST_F(RasterBand, ABandReportsItsRastersPlacement)
{
    IRasterDatasetPtr dataset = workspace()->CreateRasterDataset(L"placed.tif", L"TIFF", point(-50.0, 10.0), 4, 2, 2.5,
                                                                 3.0, 1, PT_UCHAR, nullptr, true);
    IRasterPropsPtr band(first_band(dataset));
    EXPECT_EQ(band->Width(), 4);
    EXPECT_EQ(band->Height(), 2);
    // The given point is the lower left corner: XMax = -50 + 4 * 2.5 = -40, and YMax = 10 + 2 * 3
    // = 16.
    EXPECT_DOUBLE_EQ(band->Extent()->XMax(), -40.0);
    EXPECT_DOUBLE_EQ(band->Extent()->YMax(), 16.0);
    EXPECT_DOUBLE_EQ(band->MeanCellSize().Y, 3.0);
    EXPECT_TRUE(IUnknownCoordinateSystemPtr(band->SpatialReference()));
}

}  // namespace
