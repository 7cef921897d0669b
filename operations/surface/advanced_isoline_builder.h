#pragma once
// Marching triangles: each grid cell is split into four triangles around its
// centre, and every triangle crossed by a contour value yields one directed
// segment (higher ground on its right) for that value's chainer.
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "operations/abstract_z_holder.h"
#include "operations/surface/isoline_chainer.h"

// Where grid point (0, 0) lies and how far apart grid points are, in map
// units.
struct IsolineGridFrame {
    double x0 = 0.0;
    double y0 = 0.0;
    double dx = 1.0;
    double dy = 1.0;
};

class AdvancedIsolineBuilder {
public:
    // Fills the heights of grid row y (from the bottom), `width` of them.
    using RowReader = std::function<void(int y, std::span<double> heights)>;

    // The heights of a grid `width` points wide are read through `heights`
    // (not owned) and multiplied by `z_factor` before they are compared
    // with the values. A cell with a corner without data (the `no_data`
    // value, or NaN) yields nothing.
    AdvancedIsolineBuilder(velkor::AbstractZHolder<double>& heights, int width, std::vector<double> values,
                           double z_factor, const IsolineGridFrame& frame, std::optional<double> no_data = {});
    // The same with the heights read a row at a time.
    AdvancedIsolineBuilder(RowReader rows, int width, std::vector<double> values, double z_factor,
                           const IsolineGridFrame& frame, std::optional<double> no_data = {});
    virtual ~AdvancedIsolineBuilder() = default;
    AdvancedIsolineBuilder(const AdvancedIsolineBuilder&) = delete;
    AdvancedIsolineBuilder& operator=(const AdvancedIsolineBuilder&) = delete;

    // Contours the cell between grid points (i, j) and (i + 1, j + 1) for
    // every value.
    void process_cell(int i, int j);
    // Contours every cell between grid rows j and j + 1, from left to right
    // (as process_cell for each in turn).
    void process_row(int j);

    // The chains of value k (rings first), in grid thousandths.
    std::vector<IsolineChainer::Chain> level_chains(std::size_t k) const;

    // A chain vertex in map coordinates.
    double map_x(const IsolinePoint& point) const { return frame_.x0 + point.x / 1000.0 * frame_.dx; }
    double map_y(const IsolinePoint& point) const { return frame_.y0 + point.y / 1000.0 * frame_.dy; }

    std::size_t level_count() const { return values_.size(); }

private:
    struct Cell;
    struct Row;
    void process_cell(const Row& lower, const Row& upper, int i, int j);
    void contour_cell(const Cell& cell, std::size_t k);
    // A grid row read once (a sweep visits every row for two rows of
    // cells): the scaled heights, and for each the number of values below
    // it (its band), or -1 without data.
    struct Row {
        int y = -1;
        std::vector<double> z;
        std::vector<int> band;
    };
    const Row& scaled_row(int y);

    RowReader read_row_;
    std::vector<double> values_;
    double z_factor_;
    IsolineGridFrame frame_;
    std::vector<IsolineChainer> chainers_;
    // Value indexes by rising value, so that a cell visits only the values
    // between its lowest and highest corner.
    std::vector<std::size_t> by_value_;
    std::vector<double> sorted_values_;
    Row rows_[2];
    int width_;
    std::optional<double> no_data_;
};
