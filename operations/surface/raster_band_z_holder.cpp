/*
 * Turns a grid of doubles addressed from the bottom row up into one pixel block of the band's full
 * size: the constructor fixes the size, callers fill the cells, and save() sends them out.
 */
#include "operations/surface/raster_band_z_holder.h"

#include <cmath>
#include <span>

#include "core/exception.h"
#include "platform/raster/ipixel_block.h"
#include "platform/raster/iraster_band.h"
#include "platform/raster/iraster_props.h"
#include "platform/raster/iraw_pixels.h"

namespace velkor {

RasterBandZHolder::RasterBandZHolder(IRasterBand* band) : band_(band)
{
    const IRasterPropsPtr props(band);
    width_ = int(props->Width());
    height_ = int(props->Height());
    grid_.assign(std::size_t(width_) * std::size_t(height_), 0.0);
}

RasterBandZHolder::~RasterBandZHolder() = default;

void RasterBandZHolder::save()
{
    const IRasterPropsPtr props(band_);
    if (!is_block_pixel_type(props->PixelType()))
        throw exception(L"Unsupported pixel type");
    const std::optional<double> no_data = props->NoDataValue();

    const IPixelBlockPtr block = band_->CreatePixelBlock(width_, height_);
    PixelArray& pixels = block->PixelData(0);
    std::vector<double> row(width_);
    for (int y = 0; y < height_; ++y) {
        const double* cells = &grid_[index(0, y)];
        // A NaN cell is passed on as NaN when the band has no NoData value.
        for (int x = 0; x < width_; ++x)
            row[x] = std::isnan(cells[x]) && no_data ? *no_data : cells[x];
        // With a height of 3, grid row 0 goes to block row 2 and grid row 2 to block row 0.
        pixels.put_row(height_ - 1 - y, row);
    }
    band_->Write(0, 0, block);
}

}  // namespace velkor
