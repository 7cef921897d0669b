#pragma once
// A whole raster band held in memory as doubles, written back in one block.
// Cells are addressed with row 0 at the bottom; the band's own rows run
// from the top.
#include <vector>

#include "operations/surface/abstract_z_holder.h"
#include "platform/raster/fwd.h"

namespace velkor {

class RasterBandZHolder final : public AbstractZHolder<double> {
public:
    // Reads the band's size and makes a grid of zeros; no pixel is read.
    explicit RasterBandZHolder(IRasterBand* band);
    ~RasterBandZHolder() override;

    // No bounds check.
    double get(int x, int y) override { return grid_[index(x, y)]; }
    double* ptr(int x, int y) override { return &grid_[index(x, y)]; }

    // Writes the grid into the band, converted to its pixel type. A NaN cell
    // gets the band's NoData value. A band of 1-, 2- or 4-bit or complex
    // pixels is refused with "Unsupported pixel type" before anything is
    // written.
    void save();

    int width() const { return width_; }
    int height() const { return height_; }

private:
    std::size_t index(int x, int y) const { return std::size_t(y) * std::size_t(width_) + std::size_t(x); }

    int width_;
    int height_;
    IRawPixelsPtr band_;
    std::vector<double> grid_;
};

}  // namespace velkor
