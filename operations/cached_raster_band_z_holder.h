#pragma once
// Reads a raster band through a window of whole rows, at most ten million
// values at a time. A sweep from the top rows down can look back ten rows
// without a reload. Read only.
#include <optional>
#include <vector>

#include "operations/abstract_z_holder.h"
#include "platform/raster/fwd.h"

namespace velkor {

class CachedRasterBandZHolder final : public AbstractZHolder<double> {
public:
    explicit CachedRasterBandZHolder(IUnknown* band);
    ~CachedRasterBandZHolder() override;

    int width() const noexcept { return width_; }
    int height() const noexcept { return height_; }
    // The band's NoData value, when it has one: cells holding it are read
    // like any other.
    std::optional<double> no_data_value() const;

    // A cell outside the band raises E_INVALIDARG; a band of 1, 2 or 4 bits
    // or of complex values raises velkor::exception "Unsupported pixel type".
    double get(int x, int y) override;
    // Raises velkor::exception "Write in CachedRasterBand.".
    double* ptr(int x, int y) override;

private:
    void load_window(int column, int row);

    IRasterPropsPtr props_;
    IRawPixelsPtr band_;
    int width_;
    int height_;
    int window_columns_;
    int window_rows_;
    // Loaded columns x0..x1-1 and band rows y0..y1-1 (row 0 north).
    int x0_ = 2147483647;
    int y0_ = 2147483647;
    int x1_ = -1;
    int y1_ = -1;
    std::vector<double> cache_;
};

}  // namespace velkor
