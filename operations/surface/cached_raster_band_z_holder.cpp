/*
 * Answers cell and row reads from one cached rectangle of the band, and replaces the whole
 * rectangle when a read falls outside it. Both read methods turn the bottom-up row into a band
 * row, test it against the window bounds and index the cache with the window's own width. NoData
 * becomes NaN once, at loading, so reads need no further test.
 */
#include "operations/surface/cached_raster_band_z_holder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include "core/exception.h"
#include "platform/com/com_error.h"
#include "platform/raster/ipixel_block.h"
#include "platform/raster/iraster_band.h"
#include "platform/raster/iraster_props.h"
#include "platform/raster/iraw_pixels.h"

namespace velkor {
namespace {

constexpr int cache_values = 10'000'000;
// The requested row, ten rows above it and two more; wider bands than the
// cache allows still get this many rows.
constexpr int minimum_window_rows = 13;

}  // namespace

CachedRasterBandZHolder::CachedRasterBandZHolder(IRasterBand* band) : band_(band)
{
    const IRasterPropsPtr props(band);
    if (!is_block_pixel_type(props->PixelType()))
        throw exception(L"Unsupported pixel type");
    width_ = int(props->Width());
    height_ = int(props->Height());
    // Kept as a double for the equality test in load_window: 0.1 in a float band is compared as
    // about 0.1000000015.
    no_data_ = props->NoDataValue();
    // Float pixels hold the NoData value rounded to float.
    if (no_data_ && props->PixelType() == PT_FLOAT)
        no_data_ = double(float(*no_data_));
    window_columns_ = width_;
    // A band 1,000 wide gets 10,000 rows; one 1,000,000 wide would get 10 and is raised to 13.
    window_rows_ = std::max(minimum_window_rows, width_ > 0 ? cache_values / width_ : 0);
    // Never more rows than the band has; every value is read before use.
    cache_ = std::make_unique_for_overwrite<double[]>(std::size_t(window_columns_) *
                                                      std::size_t(std::min(window_rows_, height_)));
}

CachedRasterBandZHolder::~CachedRasterBandZHolder() = default;

double CachedRasterBandZHolder::get(int x, int y)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        _com_issue_errorex(E_INVALIDARG, L"The cell lies outside the raster band.");
    const int band_row = height_ - y - 1;
    // The starting bounds contain no cell, so the first call always loads.
    if (x < x0_ || x >= x1_ || band_row < y0_ || band_row >= y1_)
        load_window(x, band_row);
    return cache_[std::size_t(band_row - y0_) * std::size_t(x1_ - x0_) + std::size_t(x - x0_)];
}

void CachedRasterBandZHolder::get_row(int x, int y, int count, double* values)
{
    if (count <= 0)
        return;
    if (x < 0 || y < 0 || x + count > width_ || y >= height_)
        _com_issue_errorex(E_INVALIDARG, L"The cells lie outside the raster band.");
    const int band_row = height_ - y - 1;
    // The whole run must lie in the window, since the copy below takes it from a single cached
    // row.
    if (x < x0_ || x + count > x1_ || band_row < y0_ || band_row >= y1_)
        load_window(x, band_row);
    std::copy_n(cache_.get() + std::size_t(band_row - y0_) * std::size_t(x1_ - x0_) + std::size_t(x - x0_), count,
                values);
}

double* CachedRasterBandZHolder::ptr(int, int)
{
    throw exception(L"Write in CachedRasterBand.");
}

// Columns run from the requested one to the right edge, so a later read further left loads again.
// With 10,000 window rows, band row 500 loads rows 490 to 10,487 if the band is that tall. At the
// minimum of 13 the end is band_row + 1, which still includes the requested row.
void CachedRasterBandZHolder::load_window(int column, int band_row)
{
    x0_ = column;
    x1_ = std::min(column + window_columns_, width_);
    y0_ = std::max(band_row - 10, 0);
    y1_ = std::min(band_row - 12 + window_rows_, height_);

    const int columns = x1_ - x0_;
    const IPixelBlockPtr block = band_->CreatePixelBlock(columns, y1_ - y0_);
    band_->Read(x0_, y0_, block);
    const PixelArray& pixels = block->PixelData(0);
    for (int row = 0; row < y1_ - y0_; ++row) {
        const std::span<double> values(cache_.get() + std::size_t(row) * std::size_t(columns), std::size_t(columns));
        // If NoData is itself NaN, the replacement matches nothing, and those cells are NaN
        // already.
        pixels.get_row(row, values);
        if (no_data_)
            std::replace(values.begin(), values.end(), *no_data_, std::numeric_limits<double>::quiet_NaN());
    }
}

}  // namespace velkor
