#pragma once
// A rectangle of pixels read from or written to a band.
#include "platform/raster/fwd.h"
#include "platform/raster/pixel_array.h"

class IPixelBlock : public virtual IUnknown {
public:
    // Columns and rows.
    virtual long Width() const = 0;
    virtual long Height() const = 0;
    // A band's block has one plane, 0. Another plane raises E_INVALIDARG.
    virtual rstPixelType PixelType(long plane) const = 0;
    // The pixels of a plane, row 0 to the north; the reference stays valid
    // while the block lives and writes through it change the block.
    virtual PixelArray& PixelData(long plane) = 0;
    // Replaces a plane's pixels; the array must have the block's size and
    // pixel type (else E_INVALIDARG).
    virtual void put_PixelData(long plane, PixelArray pixels) = 0;
};
