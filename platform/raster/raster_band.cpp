/*
 * Moves pixels between a caller's pixel block and one band of an open GDAL file, and answers for
 * the band's statistics, place and no-data value. Read and Write both check the block's type, clip
 * the block to the band and hand the shared part to transfer; Read fills the pixels outside the
 * band, Write ignores them. The file object is shared, and the GDAL band is looked up by number in
 * each call instead of being kept. Pixel and no-data changes get their band from band_for_update.
 */
#include "platform/raster/raster_band.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gdal_priv.h>

#include "platform/com/com_error.h"
#include "platform/geometry/ienvelope.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/raster/gdal_pixel_type.h"
#include "platform/raster/gdal_raster_file.h"
#include "platform/raster/gdal_raster_props.h"
#include "platform/raster/pixel_block.h"
#include "platform/raster/raster_statistics.h"
#include "platform/raster/raster_text.h"

namespace raster {

namespace {

// The part of a block at (column, row) that lies on the band.
struct Overlap {
    long x0, y0, x1, y1;

    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

// Clips the block to the band, in band coordinates with exclusive ends. On a band 100 columns
// wide, a block of 10 columns at column -3 gives x0 = 0 and x1 = 7; at column 100 it gives x0 =
// 100 and x1 = 100, which counts as empty.
Overlap overlap_of(long column, long row, const PixelArray& pixels, long width, long height)
{
    return {std::max(column, 0L), std::max(row, 0L), std::min(column + pixels.Columns(), width),
            std::min(row + pixels.Rows(), height)};
}

bool covers_block(const Overlap& overlap, long column, long row, const PixelArray& pixels)
{
    return overlap.x0 == column && overlap.y0 == row && overlap.x1 == column + pixels.Columns() &&
        overlap.y1 == row + pixels.Rows();
}

// Copies the overlap in either direction. The overlap must not be empty and must have been
// computed from the same column, row and pixels, because the buffer address is derived from their
// differences.
void transfer(GDALRasterBand& band, GDALRWFlag direction, const Overlap& overlap, long column, long row,
              PixelArray& pixels)
{
    const GDALDataType type = buffer_type_of(pixels.PixelType());
    const long size = GDALGetDataTypeSizeBytes(type);
    // First shared pixel inside the block: with 10 columns at column -3, row -2 on the band, it is
    // block pixel (3, 2), so the start lies 2 * 10 + 3 = 23 pixels into the storage.
    auto* start =
        static_cast<char*>(pixels.data()) + ((overlap.y0 - row) * pixels.Columns() + (overlap.x0 - column)) * size;
    const int columns = static_cast<int>(overlap.x1 - overlap.x0);
    const int rows = static_cast<int>(overlap.y1 - overlap.y0);
    QuietGdalErrors quiet;
    // Window and buffer have the same size, so GDAL does not resample. The line spacing is a full
    // block row, not an overlap row, which steps over block pixels beside the band.
    if (band.RasterIO(direction, static_cast<int>(overlap.x0), static_cast<int>(overlap.y0), columns, rows, start,
                      columns, rows, type, size, size * pixels.Columns(), nullptr) != CE_None)
        quiet.raise(direction == GF_Read ? STG_E_READFAULT : STG_E_WRITEFAULT,
                    std::wstring(direction == GF_Read ? L"Pixels cannot be read from band "
                                                      : L"Pixels cannot be written to band ") +
                        std::to_wstring(band.GetBand()));
}

// GDAL sets this item on statistics taken from a sample of the pixels; a band without the item
// counts as exact.
bool approximate(GDALRasterBand& band)
{
    const char* flag = band.GetMetadataItem("STATISTICS_APPROXIMATE");
    return flag && EQUAL(flag, "YES");
}

}  // namespace

RasterBand::RasterBand(std::shared_ptr<GdalRasterFile> file, int number) : file_(std::move(file)), number_(number) {}

std::wstring RasterBand::Name() const
{
    // A band without a description is named by its number, so the second one becomes "Band_2".
    const char* description = file_->band(number_).GetDescription();
    if (description && *description)
        return from_utf8(description);
    return L"Band_" + std::to_wstring(number_);
}

bool RasterBand::HasStatistics() const
{
    GDALRasterBand& band = file_->band(number_);
    QuietGdalErrors quiet;
    double minimum = 0, maximum = 0, mean = 0, deviation = 0;
    // The two FALSE flags refuse approximate values and forbid a computation: without stored
    // statistics GDAL returns a warning instead of scanning the band, and the result is false.
    return band.GetStatistics(FALSE, FALSE, &minimum, &maximum, &mean, &deviation) == CE_None && !approximate(band);
}

void RasterBand::ComputeStatsAndHist()
{
    GDALRasterBand& band = file_->band(number_);
    QuietGdalErrors quiet;
    double minimum = 0, maximum = 0, mean = 0, deviation = 0;
    if (band.ComputeStatistics(FALSE, &minimum, &maximum, &mean, &deviation, nullptr, nullptr) != CE_None)
        quiet.raise(E_FAIL,
                    L"Statistics of band " + std::to_wstring(number_) + L" of " + quoted_path(file_->path()) +
                        L" cannot be computed (a band without any data cell has none)");
    // The values just computed are exact, so a mark left by earlier sampled statistics no longer
    // applies. If it stayed, HasStatistics would keep answering false and Statistics would scan
    // the whole band on each call.
    if (approximate(band))
        band.SetMetadataItem("STATISTICS_APPROXIMATE", nullptr);
}

IRasterStatisticsPtr RasterBand::Statistics()
{
    // Scans the pixels only when no exact statistics are stored; the values are then read back
    // from the band in both cases.
    if (!HasStatistics())
        ComputeStatsAndHist();
    GDALRasterBand& band = file_->band(number_);
    QuietGdalErrors quiet;
    double minimum = 0, maximum = 0, mean = 0, deviation = 0;
    if (band.GetStatistics(FALSE, FALSE, &minimum, &maximum, &mean, &deviation) != CE_None)
        quiet.raise(E_FAIL, L"Statistics of band " + std::to_wstring(number_) + L" cannot be read");
    return com::make<RasterStatistics>(minimum, maximum, mean, deviation);
}

long RasterBand::Width() const
{
    return file_->dataset().GetRasterXSize();
}

long RasterBand::Height() const
{
    return file_->dataset().GetRasterYSize();
}

IEnvelopePtr RasterBand::Extent() const
{
    return extent_of(file_->dataset());
}

RasterCellSize RasterBand::MeanCellSize() const
{
    return cell_size_of(file_->dataset());
}

ISpatialReferencePtr RasterBand::SpatialReference() const
{
    return spatial_reference_of(file_->dataset());
}

rstPixelType RasterBand::PixelType() const
{
    return pixel_type_of(file_->band(number_));
}

std::optional<double> RasterBand::NoDataValue() const
{
    return no_data_of(file_->band(number_));
}

void RasterBand::put_NoDataValue(double value)
{
    set_no_data(file_->band_for_update(number_), value);
}

// The block takes the band's own pixel type, which is what checked_pixels later demands of it.
IPixelBlockPtr RasterBand::CreatePixelBlock(long columns, long rows)
{
    return com::make<PixelBlock>(PixelType(), columns, rows);
}

// Returns a reference into the caller's block, so Read fills that block directly. A block of
// another pixel type is refused, not converted.
PixelArray& RasterBand::checked_pixels(IPixelBlock* block) const
{
    if (!block)
        _com_issue_errorex(E_POINTER, L"A null pixel block was passed to a raster band");
    PixelArray& pixels = block->PixelData(0);
    const rstPixelType type = PixelType();
    if (pixels.PixelType() != type)
        _com_issue_errorex(E_INVALIDARG,
                           L"The pixel block holds pixel type " +
                               std::to_wstring(static_cast<int>(pixels.PixelType())) + L" but band " +
                               std::to_wstring(number_) + L" has pixel type " +
                               std::to_wstring(static_cast<int>(type)));
    return pixels;
}

void RasterBand::Read(long column, long row, IPixelBlock* block)
{
    PixelArray& pixels = checked_pixels(block);
    const Overlap overlap = overlap_of(column, row, pixels, Width(), Height());
    if (!covers_block(overlap, column, row, pixels)) {
        // The whole block is filled first and the transfer then overwrites the part on the band.
        // Pixels outside get the no-data value, or 0 if the band has none; a block entirely off
        // the band holds nothing else.
        const std::vector<double> outside(static_cast<std::size_t>(pixels.Columns()), NoDataValue().value_or(0.0));
        for (long r = 0; r < pixels.Rows(); ++r)
            pixels.put_row(r, outside);
    }
    if (!overlap.empty())
        transfer(file_->band(number_), GF_Read, overlap, column, row, pixels);
}

void RasterBand::Write(long column, long row, IPixelBlock* block)
{
    PixelArray& pixels = checked_pixels(block);
    const Overlap overlap = overlap_of(column, row, pixels, Width(), Height());
    // A block entirely off the band is no error. Returning here leaves the file and its statistics
    // untouched.
    if (overlap.empty())
        return;
    GDALRasterBand& band = file_->band_for_update(number_);
    transfer(band, GF_Write, overlap, column, row, pixels);
    // Statistics stored before this write describe the old pixels.
    drop_statistics(band);
    // Readers of the file (another dataset object, a copy) see the pixels now.
    QuietGdalErrors quiet;
    file_->dataset().FlushCache(false);
    // GDAL may keep written blocks in its cache, so a disk error can first appear during the
    // flush, after RasterIO has already succeeded.
    if (CPLGetLastErrorType() >= CE_Failure)
        quiet.raise(STG_E_WRITEFAULT, L"Pixels cannot be written to " + quoted_path(file_->path()));
}

}  // namespace raster
