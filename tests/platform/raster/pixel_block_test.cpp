/*
 * Checks how pixel values travel between a block in memory and a band in a file: conversion to the
 * band's pixel type, the placing of a window, the parts of it beyond the band, and the calls that
 * must raise. The tests make small GeoTIFFs in a temporary folder through the shared fixture, fill
 * them, and read them back by single pixels or by blocks. A block is created from the band's raw
 * pixels and takes that band's pixel type, so it has to come from a band of the same type as the
 * one it is written to.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/platform/raster/raster_fixture.h"

namespace {

using namespace raster_test;

class PixelBlock : public RasterFolder {};

// A value put into a cell and the value expected once the file is reopened. For PT_UCHAR, -1.5 is
// cut to -1, whose low 8 bits are 255; for PT_CHAR, 200 - 256 = -56; for PT_SHORT, 40000 - 65536 =
// -25536. For PT_LONG, 1e10 is expected as the lowest 32-bit value, not as its low bits, which
// would be 1410065408.
struct StoreCase {
    rstPixelType type;
    double written;
    double stored;
};

// Integer types cut toward zero and keep the low bits; unsigned 32 bits cuts
// through 64 bits.
const StoreCase store_cases[] = {
    {PT_UCHAR, -1.5, 255},
    {PT_UCHAR, 7.9, 7},
    {PT_UCHAR, 256.7, 0},
    {PT_CHAR, -1.5, -1},
    {PT_CHAR, 200.0, -56},
    {PT_USHORT, -1.0, 65535},
    {PT_SHORT, 40000.0, -25536},
    {PT_SHORT, -7.9, -7},
    {PT_ULONG, -1.5, 4294967295.0},
    {PT_ULONG, 3e9, 3e9},
    {PT_LONG, -7.9, -7},
    {PT_LONG, 1e10, -2147483648.0},
    {PT_FLOAT, 0.1, static_cast<double>(0.1f)},
    {PT_DOUBLE, 0.1, 0.1},
};

TEST_F(PixelBlock, ValuesAreStoredInTheBandsPixelTypeAndReadBack)
{
    for (const StoreCase& c : store_cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " written " << c.written);
        {
            // The scope ends the last reference to the dataset, so the reopened band below reads
            // from the file and not from an object still in memory. The cases share one file name,
            // so each later one replaces the file before it.
            IRasterBandPtr band = first_band(create(L"cell.tif", 1, 1, c.type));
            fill_band(band, [&](long, long) { return c.written; });
        }
        IRasterBandPtr band = first_band(reopen(L"cell.tif"));
        EXPECT_EQ(IRasterPropsPtr(band)->PixelType(), c.type);
        EXPECT_EQ(pixel(band, 0, 0), c.stored);
    }
}

TEST_F(PixelBlock, ABlockReadsTheRowsBelowItsTopLeftPixel)
{
    IRasterBandPtr band = first_band(create(L"rows.tif", 5, 40, PT_LONG));
    // Every cell encodes its own place: column 1 of row 7 holds 701. A window shifted by a row or
    // a column therefore shows at once.
    fill_band(band, [](long column, long row) { return row * 100.0 + column; });

    // A window of 13 rows from row 7, starting at column 1, as a row sweep reads it.
    IRawPixelsPtr pixels(band);
    // Four columns from column 1 reach the band's last column, 4, and thirteen rows from row 7 end
    // at row 19, so this window lies wholly inside the band.
    IPixelBlockPtr block = pixels->CreatePixelBlock(4, 13);
    pixels->Read(1, 7, block);
    std::vector<double> row(4);
    for (long r = 0; r < 13; ++r) {
        block->PixelData(0).get_row(r, row);
        for (long c = 0; c < 4; ++c)
            ASSERT_EQ(row[c], (7 + r) * 100.0 + 1 + c) << c << ", " << r;
    }
}

TEST_F(PixelBlock, PartsBeyondTheBandReadAsNoDataAndAreNotWritten)
{
    IRasterBandPtr band = first_band(create(L"edge.tif", 2, 2, PT_SHORT));
    fill_band(band, [](long column, long row) { return 1.0 + row * 2 + column; });
    IRasterPropsPtr(band)->put_NoDataValue(-9999);

    IRawPixelsPtr pixels(band);
    IPixelBlockPtr block = pixels->CreatePixelBlock(3, 3);
    // The block's corner lies one cell outside the band on both axes, so block cell (1, 1) is band
    // cell (0, 0). Row 0 and column 0 of the block have no cells behind them and take the NoData
    // value.
    pixels->Read(-1, -1, block);
    const PixelArray& read = block->PixelData(0);
    const double expected[3][3] = {{-9999, -9999, -9999}, {-9999, 1, 2}, {-9999, 3, 4}};
    for (long r = 0; r < 3; ++r)
        for (long c = 0; c < 3; ++c)
            EXPECT_EQ(read.value(c, r), expected[r][c]) << c << ", " << r;

    IPixelBlockPtr twos = pixels->CreatePixelBlock(2, 2);
    for (long r = 0; r < 2; ++r)
        twos->PixelData(0).put_row(r, std::vector<double>{20, 20});
    // Of the four cells, just block cell (0, 0) falls on the band, at (1, 1); the other three are
    // dropped without an error.
    pixels->Write(1, 1, twos);
    EXPECT_EQ(pixel(band, 0, 0), 1.0);
    EXPECT_EQ(pixel(band, 1, 1), 20.0);
    pixels->Write(5, 5, twos);  // wholly outside: nothing happens
}

TEST_F(PixelBlock, MisusedBlocksRaise)
{
    IRasterDatasetPtr dataset = create(L"two.tif", 2, 2, PT_UCHAR);
    IRawPixelsPtr bytes(first_band(dataset));
    IRawPixelsPtr floats(first_band(create(L"float.tif", 2, 2, PT_FLOAT)));
    IPixelBlockPtr block = bytes->CreatePixelBlock(2, 2);

    // The block came from the byte band, and its values are not converted on writing: a band of
    // another pixel type refuses it.
    EXPECT_EQ(error_of([&] { floats->Write(0, 0, block); }), E_INVALIDARG);
    EXPECT_EQ(error_of([&] { bytes->Read(0, 0, nullptr); }), E_POINTER);
    EXPECT_EQ(error_of([&] { block->PixelData(1); }), E_INVALIDARG);
    // Columns of a block two cells wide run from 0 to 1, so 2 is the first one outside.
    EXPECT_EQ(error_of([&] { block->PixelData(0).value(2, 0); }), E_INVALIDARG);
    // Typed access needs the C++ type that matches the pixel type; bytes are reached as
    // std::uint8_t, as done below.
    EXPECT_EQ(error_of([&] { block->PixelData(0).values<float>(); }), E_INVALIDARG);
    // An array put into a block must have the block's own size; this one is 3 by 2 for a 2 by 2
    // block.
    EXPECT_EQ(error_of([&] { block->put_PixelData(0, PixelArray(PT_UCHAR, 3, 2)); }), E_INVALIDARG);
    EXPECT_EQ(error_of([&] { bytes->CreatePixelBlock(-1, 2); }), E_INVALIDARG);

    PixelArray replacement(PT_UCHAR, 2, 2);
    // Values lie row after row, so index 3 = 1 * 2 + 1 is column 1 of row 1, the pixel read back
    // at the end.
    replacement.values<std::uint8_t>()[3] = 9;
    block->put_PixelData(0, std::move(replacement));
    bytes->Write(0, 0, block);
    EXPECT_EQ(pixel(first_band(dataset), 1, 1), 9.0);
}

}  // namespace
