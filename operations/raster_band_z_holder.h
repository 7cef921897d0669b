#pragma once
// A whole raster band in memory as doubles, written back by save.
#include <optional>
#include <vector>

#include "operations/abstract_z_holder.h"
#include "platform/raster/fwd.h"

namespace velkor {

class RasterBandZHolder final : public AbstractZHolder<double> {
public:
    // Reads the band's size; no pixel is read. Every cell starts at 0.
    explicit RasterBandZHolder(IUnknown* band);
    ~RasterBandZHolder() override;

    int width() const noexcept { return width_; }
    int height() const noexcept { return height_; }
    // The band's NoData value, when it has one.
    std::optional<double> no_data_value() const;

    // No bounds check.
    double get(int x, int y) override { return grid_[index(x, y)]; }
    double* ptr(int x, int y) override { return &grid_[index(x, y)]; }

    // Writes every cell into the band, converted to its pixel type (integers
    // cut toward zero and keep their low bits). A band of 1, 2 or 4 bits or
    // of complex values raises velkor::exception "Unsupported pixel type"
    // and nothing is written.
    void save();

private:
    std::size_t index(int x, int y) const
    {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
    }

    IRasterPropsPtr props_;
    IRawPixelsPtr band_;
    int width_;
    int height_;
    std::vector<double> grid_;
};

}  // namespace velkor
