#pragma once
// Reads a raster band a row at a time as doubles, through a strip of rows
// read at once: a sweep from the top row down reads each pixel once and
// keeps only the strip in memory.
#include <span>

#include "platform/raster/fwd.h"

namespace velkor {

class BandRowReader {
public:
    // A band of 1, 2 or 4 bits or of complex values raises velkor::exception
    // "Unsupported pixel type".
    explicit BandRowReader(IUnknown* band, int strip_rows = 64);
    ~BandRowReader();
    BandRowReader(const BandRowReader&) = delete;
    BandRowReader& operator=(const BandRowReader&) = delete;

    int width() const noexcept { return width_; }
    int height() const noexcept { return height_; }

    // Grid row y counted from the bottom (band row height - 1 - y); the span
    // holds width() values. A row outside the band raises E_INVALIDARG.
    void read(int y, std::span<double> heights);

private:
    IRawPixelsPtr band_;
    int width_;
    int height_;
    int strip_rows_;
    IPixelBlockPtr strip_;
    // The band rows the strip holds: first_row_ .. first_row_ + strip_rows_ - 1.
    int first_row_ = -1;
};

}  // namespace velkor
