#include "operations/surface/advanced_isoline_builder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>

struct AdvancedIsolineBuilder::Cell {
    // Corners 1..4 counter-clockwise from (i, j), then the centre as 0.
    double x[5];
    double y[5];
    double z[5];
};

namespace {

struct GridPoint {
    double x;
    double y;
};

// The zero of h along the edge from P to Q. Both cells beside an edge run
// it in opposite directions; the result only changes the signs of the
// numerator and denominator, so both get the very same point.
GridPoint edge_point(double xp, double yp, double hp, double xq, double yq, double hq)
{
    return {(hq * xp - hp * xq) / (hq - hp), (hq * yp - hp * yq) / (hq - hp)};
}

IsolinePoint snap(const GridPoint& p)
{
    return {static_cast<std::int32_t>(p.x * 1000.0), static_cast<std::int32_t>(p.y * 1000.0)};
}

enum class Edge { AC, CB, BA };

// The band of a height without data: never equal to a real band's.
constexpr int no_data_band = -1;

}  // namespace

AdvancedIsolineBuilder::AdvancedIsolineBuilder(velkor::AbstractZHolder<double>& heights, int width,
                                               std::vector<double> values, double z_factor,
                                               const IsolineGridFrame& frame, std::optional<double> no_data)
    : AdvancedIsolineBuilder(
          [&heights](int y, std::span<double> row) {
              for (std::size_t x = 0; x < row.size(); ++x)
                  row[x] = heights.get(int(x), y);
          },
          width, std::move(values), z_factor, frame, no_data)
{
}

AdvancedIsolineBuilder::AdvancedIsolineBuilder(RowReader rows, int width, std::vector<double> values, double z_factor,
                                               const IsolineGridFrame& frame, std::optional<double> no_data)
    : read_row_(std::move(rows)), values_(std::move(values)), z_factor_(z_factor), frame_(frame),
      chainers_(values_.size()), width_(width), no_data_(no_data)
{
    for (std::size_t k = 0; k < values_.size(); ++k)
        if (!std::isnan(values_[k]))
            by_value_.push_back(k);
    std::stable_sort(by_value_.begin(), by_value_.end(),
                     [this](std::size_t a, std::size_t b) { return values_[a] < values_[b]; });
    for (std::size_t k : by_value_)
        sorted_values_.push_back(values_[k]);
}

const AdvancedIsolineBuilder::Row& AdvancedIsolineBuilder::scaled_row(int y)
{
    // Neighbouring rows differ in parity, so the two rows of a cell never
    // push each other out.
    Row& row = rows_[y % 2];
    if (row.y == y)
        return row;
    row.y = y;
    row.z.resize(std::size_t(width_));
    row.band.resize(std::size_t(width_));
    read_row_(y, row.z);
    // Neighbouring heights mostly lie in the same band or the next, so the
    // band walks from the previous one.
    const bool has_no_data = no_data_.has_value();
    const double no_data = has_no_data ? *no_data_ : 0.0;
    const int bands = int(sorted_values_.size());
    const double* values = sorted_values_.data();
    int band = 0;
    for (int x = 0; x < width_; ++x) {
        const double raw = row.z[x];
        const double z = has_no_data && raw == no_data ? std::numeric_limits<double>::quiet_NaN() : raw * z_factor_;
        row.z[x] = z;
        if (std::isnan(z)) {
            row.band[x] = no_data_band;
            continue;
        }
        while (band > 0 && !(values[band - 1] < z))
            --band;
        while (band < bands && values[band] < z)
            ++band;
        row.band[x] = band;
    }
    return row;
}

void AdvancedIsolineBuilder::process_cell(int i, int j)
{
    const Row& lower = scaled_row(j);
    const Row& upper = scaled_row(j + 1);
    process_cell(lower, upper, i, j);
}

void AdvancedIsolineBuilder::process_row(int j)
{
    // The upper row first: a sweep from the top has read it already.
    const Row& upper = scaled_row(j + 1);
    const Row& lower = scaled_row(j);
    const int* below = lower.band.data();
    const int* above = upper.band.data();
    for (int i = 0; i + 1 < width_; ++i) {
        // Most cells hold no contour: their corners share a band.
        const int band = below[i];
        if (below[i + 1] == band && above[i + 1] == band && above[i] == band)
            continue;
        process_cell(lower, upper, i, j);
    }
}

void AdvancedIsolineBuilder::process_cell(const Row& lower, const Row& upper, int i, int j)
{
    const int corner_band[4] = {lower.band[i], lower.band[i + 1], upper.band[i + 1], upper.band[i]};
    // Corners in one band (at or below the same values) give all five
    // points one sign for every value: nothing to trace.
    if (corner_band[0] == corner_band[1] && corner_band[0] == corner_band[2] && corner_band[0] == corner_band[3])
        return;
    for (int band : corner_band)
        if (band == no_data_band)
            return;

    Cell cell;
    const int corner_x[4] = {i, i + 1, i + 1, i};
    const int corner_y[4] = {j, j, j + 1, j + 1};
    const double corner_z[4] = {lower.z[i], lower.z[i + 1], upper.z[i + 1], upper.z[i]};
    for (int c = 0; c < 4; ++c) {
        cell.x[c + 1] = corner_x[c];
        cell.y[c + 1] = corner_y[c];
        cell.z[c + 1] = corner_z[c];
    }
    cell.x[0] = i + 0.5;
    cell.y[0] = j + 0.5;

    // The values crossed lie at or above the lowest corner and below the
    // highest: the sorted values between the lowest and highest band.
    const int first = std::min({corner_band[0], corner_band[1], corner_band[2], corner_band[3]});
    const int last = std::max({corner_band[0], corner_band[1], corner_band[2], corner_band[3]});
    for (int k = first; k < last; ++k)
        contour_cell(cell, by_value_[k]);
}

void AdvancedIsolineBuilder::contour_cell(const Cell& cell, std::size_t k)
{
    const double v = values_[k];
    double h[5];
    for (int c = 1; c <= 4; ++c)
        h[c] = cell.z[c] - v;
    h[0] = (h[1] + h[2] + h[3] + h[4]) / 4;

    int sign[5];
    for (int c = 0; c < 5; ++c)
        sign[c] = h[c] > 0 ? 1 : -1;
    if (sign[0] == sign[1] && sign[0] == sign[2] && sign[0] == sign[3] && sign[0] == sign[4])
        return;

    IsolineChainer& chainer = chainers_[k];
    for (int m = 1; m <= 4; ++m) {
        const int a = m;
        const int b = m == 4 ? 1 : m + 1;
        const int sa = sign[a];
        const int sc = sign[0];
        const int sb = sign[b];
        if (sa == sc && sc == sb)
            continue;

        // From and to edges; the pattern keeps the higher side on the right.
        Edge from;
        Edge to;
        if (sa > 0 && sc < 0 && sb > 0) {
            from = Edge::AC, to = Edge::CB;
        } else if (sa < 0 && sc > 0 && sb < 0) {
            from = Edge::CB, to = Edge::AC;
        } else if (sa > 0 && sc > 0 && sb < 0) {
            from = Edge::CB, to = Edge::BA;
        } else if (sa < 0 && sc < 0 && sb > 0) {
            from = Edge::BA, to = Edge::CB;
        } else if (sa < 0 && sc > 0 && sb > 0) {
            from = Edge::BA, to = Edge::AC;
        } else {
            from = Edge::AC, to = Edge::BA;
        }

        auto point_on = [&](Edge edge) {
            switch (edge) {
            case Edge::AC: return edge_point(cell.x[a], cell.y[a], h[a], cell.x[0], cell.y[0], h[0]);
            case Edge::CB: return edge_point(cell.x[0], cell.y[0], h[0], cell.x[b], cell.y[b], h[b]);
            case Edge::BA:
            default: return edge_point(cell.x[b], cell.y[b], h[b], cell.x[a], cell.y[a], h[a]);
            }
        };
        const IsolinePoint start = snap(point_on(from));
        const IsolinePoint end = snap(point_on(to));
        if (start != end)
            chainer.add_segment(start, end);
    }
}

std::vector<IsolineChainer::Chain> AdvancedIsolineBuilder::level_chains(std::size_t k) const
{
    return chainers_.at(k).chains();
}
