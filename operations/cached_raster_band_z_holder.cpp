#include "operations/cached_raster_band_z_holder.h"

#include <algorithm>
#include <span>

#include "core/exception.h"
#include "platform/com/com_error.h"
#include "platform/raster/ipixel_block.h"
#include "platform/raster/iraster_props.h"
#include "platform/raster/iraw_pixels.h"

namespace velkor {
namespace {

constexpr unsigned cache_values = 10000000;
// Rows kept above the requested one, and the rows a window needs at least.
constexpr int rows_above = 10;
constexpr int rows_reserved = 12;
// Bands too wide for ten million values still get this many rows, so a sweep
// keeps its look-back however wide the band is.
constexpr int minimum_window_rows = rows_reserved + 1;

}  // namespace

CachedRasterBandZHolder::CachedRasterBandZHolder(IUnknown* band)
    : props_(band), band_(band), width_(props_ ? static_cast<int>(props_->Width()) : 0),
      height_(props_ ? static_cast<int>(props_->Height()) : 0), window_columns_(width_),
      window_rows_(width_ > 0
                       ? std::max(static_cast<int>(cache_values / static_cast<unsigned>(width_)), minimum_window_rows)
                       : 0)
{
    if (!props_ || !band_)
        _com_issue_errorex(E_POINTER, L"A height grid needs a raster band.");
    // The cache grows with the first window: a small band never takes the
    // full ten million values.
}

CachedRasterBandZHolder::~CachedRasterBandZHolder() = default;

std::optional<double> CachedRasterBandZHolder::no_data_value() const
{
    return props_->NoDataValue();
}

double CachedRasterBandZHolder::get(int x, int y)
{
    const int row = height_ - y - 1;
    if (x < x0_ || x >= x1_ || row < y0_ || row >= y1_)
        load_window(x, row);
    const auto offset =
        static_cast<std::size_t>(row - y0_) * static_cast<std::size_t>(x1_ - x0_) + static_cast<std::size_t>(x - x0_);
    return cache_[offset];
}

double* CachedRasterBandZHolder::ptr(int, int)
{
    throw exception(L"Write in CachedRasterBand.");
}

void CachedRasterBandZHolder::load_window(int column, int row)
{
    if (column < 0 || column >= width_ || row < 0 || row >= height_)
        _com_issue_errorex(E_INVALIDARG, L"The cell is outside the raster band.");
    if (!is_block_pixel_type(props_->PixelType()))
        throw exception(L"Unsupported pixel type");
    const int x0 = column;
    const int x1 = std::min(column + window_columns_, width_);
    const int y0 = std::max(row - rows_above, 0);
    const int y1 = std::min(row - rows_reserved + window_rows_, height_);
    const auto columns = static_cast<std::size_t>(x1 - x0);
    const int rows = y1 - y0;

    IPixelBlockPtr block = band_->CreatePixelBlock(x1 - x0, rows);
    band_->Read(x0, y0, block);
    const PixelArray& pixels = block->PixelData(0);
    cache_.resize(std::max(cache_.size(), columns * static_cast<std::size_t>(rows)));
    for (int r = 0; r < rows; ++r)
        pixels.get_row(r, std::span<double>(cache_).subspan(static_cast<std::size_t>(r) * columns, columns));
    x0_ = x0;
    x1_ = x1;
    y0_ = y0;
    y1_ = y1;
}

}  // namespace velkor
