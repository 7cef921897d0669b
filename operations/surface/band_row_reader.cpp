/*
 * Serves bottom-up grid rows from a block of neighbouring band rows. The block is created on the
 * first read and refilled in place, so its height stays fixed. A read outside the loaded rows
 * moves the strip first.
 */
#include "operations/surface/band_row_reader.h"

#include <algorithm>

#include "core/exception.h"
#include "platform/com/com_error.h"
#include "platform/raster/ipixel_block.h"
#include "platform/raster/iraster_props.h"
#include "platform/raster/iraw_pixels.h"

namespace velkor {

BandRowReader::BandRowReader(IUnknown* band, int strip_rows) : band_(band), width_(0), height_(0)
{
    const IRasterPropsPtr props(band);
    if (!props || !band_)
        _com_issue_errorex(E_POINTER, L"A height grid needs a raster band.");
    if (!is_block_pixel_type(props->PixelType()))
        throw exception(L"Unsupported pixel type");
    width_ = static_cast<int>(props->Width());
    height_ = static_cast<int>(props->Height());
    // The inner max keeps the clamp's bounds in order for a band without rows.
    strip_rows_ = std::clamp(strip_rows, 1, std::max(height_, 1));
}

BandRowReader::~BandRowReader() = default;

void BandRowReader::read(int y, std::span<double> heights)
{
    const int row = height_ - 1 - y;
    if (y < 0 || y >= height_ || heights.size() < static_cast<std::size_t>(width_))
        _com_issue_errorex(E_INVALIDARG, L"The cell is outside the raster band.");
    // With 100 rows and a strip of 64, row 64 loads rows 36 to 99 and is then row 28 of the block.
    if (!strip_ || row < first_row_ || row >= first_row_ + strip_rows_) {
        // The last strip ends at the band's bottom row, so no read reaches
        // beyond it.
        first_row_ = std::min(row, height_ - strip_rows_);
        if (!strip_)
            strip_ = band_->CreatePixelBlock(width_, strip_rows_);
        band_->Read(0, first_row_, strip_);
    }
    strip_->PixelData(0).get_row(row - first_row_, heights.first(static_cast<std::size_t>(width_)));
}

}  // namespace velkor
