/*
 * Puts a plane-numbered interface over a single PixelArray: each call that takes a plane number
 * passes check_plane first, so plane 0 alone reaches the pixels.
 */
#include "platform/raster/pixel_block.h"

#include <string>

#include "platform/com/com_error.h"

namespace raster {

PixelBlock::PixelBlock(rstPixelType type, long columns, long rows) : pixels_(type, columns, rows) {}

void PixelBlock::check_plane(long plane) const
{
    if (plane != 0)
        _com_issue_errorex(E_INVALIDARG, L"A band's pixel block has plane 0 only, not plane " + std::to_wstring(plane));
}

rstPixelType PixelBlock::PixelType(long plane) const
{
    check_plane(plane);
    return pixels_.PixelType();
}

PixelArray& PixelBlock::PixelData(long plane)
{
    check_plane(plane);
    return pixels_;
}

void PixelBlock::put_PixelData(long plane, PixelArray pixels)
{
    check_plane(plane);
    // The new array must have the block's own type and size, so a replacement here cannot change
    // what Width, Height and PixelType report.
    if (pixels.PixelType() != pixels_.PixelType() || pixels.Columns() != pixels_.Columns() ||
        pixels.Rows() != pixels_.Rows())
        _com_issue_errorex(E_INVALIDARG, L"The pixels do not match the pixel block's size and pixel type");
    pixels_ = std::move(pixels);
}

}  // namespace raster
