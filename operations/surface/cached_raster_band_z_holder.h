#pragma once
// Reads a raster band cell by cell through a window of whole rows, for
// sweeps from the top of the raster down. The window holds about ten
// million values: the requested row, ten rows above it and the rest below.
// Cells with the band's NoData value read as NaN.
#include <climits>
#include <memory>
#include <optional>
#include <vector>

#include "operations/surface/abstract_z_holder.h"
#include "platform/raster/fwd.h"

namespace velkor {

class CachedRasterBandZHolder final : public AbstractZHolder<double> {
public:
    // A band of 1-, 2- or 4-bit or complex pixels is refused with
    // "Unsupported pixel type".
    explicit CachedRasterBandZHolder(IRasterBand* band);
    ~CachedRasterBandZHolder() override;

    // Row y counts from the bottom. A cell outside the band raises
    // E_INVALIDARG.
    double get(int x, int y) override;
    // The band is read-only here: always throws "Write in CachedRasterBand.".
    double* ptr(int x, int y) override;
    void get_row(int x, int y, int count, double* values) override;

    int width() const { return width_; }
    int height() const { return height_; }

private:
    void load_window(int column, int band_row);

    int width_;
    int height_;
    IRawPixelsPtr band_;
    std::optional<double> no_data_;
    int window_columns_;
    int window_rows_;
    // The loaded window in band coordinates: columns x0_ .. x1_ - 1, band
    // rows y0_ .. y1_ - 1.
    int x0_ = INT_MAX;
    int y0_ = INT_MAX;
    int x1_ = -1;
    int y1_ = -1;
    // The window's values row by row, each row x1_ - x0_ wide.
    std::unique_ptr<double[]> cache_;
};

}  // namespace velkor
