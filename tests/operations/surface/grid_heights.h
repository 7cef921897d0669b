/*
 * Evaluates a height function once per cell into a row-major vector, which get and ptr then share.
 */
#pragma once
// A surface held in memory for the contouring tests: heights by (column,
// row from the bottom).
#include <functional>
#include <stdexcept>
#include <vector>

#include "operations/abstract_z_holder.h"

namespace velkor::test {

class GridHeights final : public AbstractZHolder<double> {
public:
    GridHeights(int width, int height, const std::function<double(int, int)>& z) : width_(width), height_(height)
    {
        // Widened before multiplying, so that the product isn't computed in int.
        cells_.resize(std::size_t(width) * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                cells_[std::size_t(y) * width + x] = z(x, y);
    }

    double get(int x, int y) override { return *ptr(x, y); }
    // The vector is never resized after construction, so the pointer stays good for the object's
    // lifetime, and a write through it changes what get returns. get relies on the range check
    // here.
    double* ptr(int x, int y) override
    {
        if (x < 0 || y < 0 || x >= width_ || y >= height_)
            throw std::out_of_range("cell outside the grid");
        return &cells_[std::size_t(y) * width_ + x];
    }

    int width() const { return width_; }
    int height() const { return height_; }

private:
    int width_;
    int height_;
    std::vector<double> cells_;
};

}  // namespace velkor::test
