/*
 * Holds a grid of doubles the size of a raster band and writes it back in one block. The grid
 * starts at zero rather than with the band's pixels, so save() overwrites the whole band with
 * whatever callers have put there.
 */
#include "operations/raster_band_z_holder.h"

#include <span>

#include "core/exception.h"
#include "platform/com/com_error.h"
#include "platform/raster/ipixel_block.h"
#include "platform/raster/iraster_props.h"
#include "platform/raster/iraw_pixels.h"

namespace velkor {

RasterBandZHolder::RasterBandZHolder(IUnknown* band)
    : props_(band), band_(band), width_(props_ ? static_cast<int>(props_->Width()) : 0),
      height_(props_ ? static_cast<int>(props_->Height()) : 0)
{
    if (!props_ || !band_)
        _com_issue_errorex(E_POINTER, L"A height grid needs a raster band.");
    // Widened before multiplying: 50,000 by 50,000 cells would overflow an int.
    grid_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0.0);
}

RasterBandZHolder::~RasterBandZHolder() = default;

std::optional<double> RasterBandZHolder::no_data_value() const
{
    return props_->NoDataValue();
}

void RasterBandZHolder::save()
{
    if (!is_block_pixel_type(props_->PixelType()))
        throw exception(L"Unsupported pixel type");
    IPixelBlockPtr block = band_->CreatePixelBlock(width_, height_);
    PixelArray& pixels = block->PixelData(0);
    const auto columns = static_cast<std::size_t>(width_);
    // Grid row 0 goes to the last pixel row: with a height of 3, y = 0 lands in row 2.
    for (int y = 0; y < height_; ++y)
        pixels.put_row(height_ - 1 - y, std::span<const double>(grid_).subspan(index(0, y), columns));
    band_->Write(0, 0, block);
}

}  // namespace velkor
