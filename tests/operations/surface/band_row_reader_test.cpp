#include "operations/surface/band_row_reader.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/com/com_error.h"
#include "tests/operations/surface/surface_fixture.h"

namespace {

using velkor::BandRowReader;

class BandRows : public velkor::test::SurfaceFolder {};

// Rows come bottom first, across strip boundaries and in any order,
// including the last strip, which ends at the band's bottom row.
TEST_F(BandRows, ReadsEveryRowFromTheBottomAcrossStrips)
{
    const IRasterBandPtr band = create_band(L"rows.tif", 3, 10);
    fill(band, [](long column, long row) { return row * 10.0 + column; });
    BandRowReader reader(band, 4);
    std::vector<double> heights(3);
    for (int y : {9, 8, 0, 5, 1, 9, 2}) {
        reader.read(y, heights);
        const double band_row = 9 - y;
        EXPECT_EQ(heights, (std::vector<double>{band_row * 10, band_row * 10 + 1, band_row * 10 + 2})) << y;
    }
    EXPECT_THROW(reader.read(10, heights), _com_error);
    EXPECT_THROW(reader.read(-1, heights), _com_error);
}

}  // namespace
