#pragma once
// Block access to the pixels of one band. Pixel (0, 0) is the top-left
// (north-west) cell of the band.
#include "platform/raster/fwd.h"

class IRawPixels : public virtual IUnknown {
public:
    // A block of columns × rows pixels of the band's pixel type, all 0.
    virtual IPixelBlockPtr CreatePixelBlock(long columns, long rows) = 0;
    // Fills the block from the band with its top-left corner at the pixel.
    // Parts of the block beyond the band's edges read as the NoData value,
    // or 0 without one.
    virtual void Read(long column, long row, IPixelBlock* block) = 0;
    // Writes the block into the band with its top-left corner at the pixel;
    // parts beyond the band's edges are dropped. The band's statistics are
    // then out of date and are dropped too.
    virtual void Write(long column, long row, IPixelBlock* block) = 0;
};
