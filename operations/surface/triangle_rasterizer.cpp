/*
 * Fills grid cells with triangle heights in two stages. The constructor prepares each triangle
 * once, with sorted corners, covered rows, edge slopes and plane slopes, drops those that touch no
 * grid row, and groups the rest by first row. draw_from_row() then draws each triangle of one
 * group over all its rows, not just row r. Groups can therefore write the same cells, and where
 * triangles share a point the one drawn last decides its height.
 */
#include "operations/surface/triangle_rasterizer.h"

#include <algorithm>
#include <utility>

namespace velkor {
namespace {

// The indexes along one axis of the grid: coordinate origin + index * step.
struct Axis {
    double origin;
    double step;
    double per_step;  // 1 / step, for a first guess only
    int count;

    double at(int i) const { return origin + i * step; }

    // An index near the coordinate, within 0 .. count.
    int guess(double coordinate) const
    {
        const double index = (coordinate - origin) * per_step;
        return index <= 0 ? 0 : index >= count ? count : static_cast<int>(index);
    }

    // The first index whose coordinate is at least `low`, or `count` when
    // none is.
    int first_at_or_above(double low) const
    {
        // The guess may be off by rounding, so both loops settle it with at(), the formula that
        // also places the grid points. With origin 10, step 2 and count 5, low = 13 guesses 1, and
        // at(1) = 12 is too small, so the result is 2; low = 19 runs on to 5, the count.
        int i = guess(low);
        while (i > 0 && at(i - 1) >= low)
            --i;
        while (i < count && at(i) < low)
            ++i;
        return i;
    }

    // The last index whose coordinate is at most `high`, or -1 when none is.
    int last_at_or_below(double high) const
    {
        // On the same axis, high = 13 gives 1 and high = 9 steps down to -1. An axis without
        // points gives -1 as well, so a range from first_at_or_above() to here is empty.
        int i = std::min(guess(high), count - 1);
        while (i + 1 < count && at(i + 1) <= high)
            ++i;
        while (i >= 0 && at(i) > high)
            --i;
        return i;
    }
};

bool lower(const PlaneVertex& a, const PlaneVertex& b)
{
    return a.y < b.y || (a.y == b.y && a.x < b.x);
}

// x on the edge from p (the lower end) to q at height y.
double x_on_edge(const PlaneVertex& p, const PlaneVertex& q, double dx_dy, double y)
{
    // The ends are returned exactly, since interpolating up to q could miss q.x by a rounding
    // error and lose a grid point lying on the corner.
    return y == p.y ? p.x : y == q.y ? q.x : p.x + (y - p.y) * dx_dy;
}

double slope(const PlaneVertex& p, const PlaneVertex& q)
{
    // A horizontal edge has no slope in y. The 0 avoids a division by zero.
    return q.y > p.y ? (q.x - p.x) / (q.y - p.y) : 0.0;
}

}  // namespace

TriangleRasterizer::TriangleRasterizer(const std::vector<SurfaceTriangle>& triangles, const SampleGrid& grid)
    : grid_(grid)
{
    const int rows = std::max(grid_.rows, 0);
    const Axis row_axis{grid_.y0, grid_.dy, 1 / grid_.dy, rows};
    std::vector<Prepared> covering;
    covering.reserve(triangles.size());
    for (const SurfaceTriangle& triangle : triangles) {
        int order[3] = {0, 1, 2};
        const PlaneVertex* v = triangle.corner;
        // Three compare-and-swap steps are enough to sort three corners.
        if (lower(v[order[1]], v[order[0]]))
            std::swap(order[0], order[1]);
        if (lower(v[order[2]], v[order[1]]))
            std::swap(order[1], order[2]);
        if (lower(v[order[1]], v[order[0]]))
            std::swap(order[0], order[1]);
        const PlaneVertex& low = v[order[0]];
        const PlaneVertex& middle = v[order[1]];
        const PlaneVertex& high = v[order[2]];
        const int first = row_axis.first_at_or_above(low.y);
        const int last = row_axis.last_at_or_below(high.y);
        // A triangle lying wholly between two grid rows has its first row above its last and is
        // dropped.
        if (first > last)
            continue;
        // The plane's slopes from the normal of two edges; a triangle
        // without area keeps the mean height.
        const double ax = middle.x - low.x, ay = middle.y - low.y, az = triangle.z[order[1]] - triangle.z[order[0]];
        const double bx = high.x - low.x, by = high.y - low.y, bz = triangle.z[order[2]] - triangle.z[order[0]];
        // For corners (0, 0), (4, 0) and (0, 4) with heights 1, 5 and 9, the normal is (-16, -32,
        // 16), so z rises by 1 per unit of x and 2 per unit of y.
        const double nx = ay * bz - az * by;
        const double ny = az * bx - ax * bz;
        const double nz = ax * by - ay * bx;
        const bool flat = nz == 0.0;
        const double z_low = flat ? (triangle.z[0] + triangle.z[1] + triangle.z[2]) / 3 : triangle.z[order[0]];
        covering.push_back({low, middle, high, slope(low, high), slope(low, middle), slope(middle, high), z_low,
                            flat ? 0.0 : -nx / nz, flat ? 0.0 : -ny / nz, first, last});
    }
    // Counting sort by first row.
    first_of_row_.assign(std::size_t(rows) + 1, 0);
    // Counts go one place up so that the running sum turns them into starts. First rows 1, 0, 1 on
    // a 3-row grid give 0, 1, 2, 0 and then 0, 1, 3, 3: row 1 owns entries 1 and 2.
    for (const Prepared& t : covering)
        ++first_of_row_[std::size_t(t.first_row) + 1];
    for (std::size_t r = 1; r < first_of_row_.size(); ++r)
        first_of_row_[r] += first_of_row_[r - 1];
    // A separate copy serves as the write positions, because first_of_row_ must keep the starts
    // for drawing.
    std::vector<std::size_t> filled(first_of_row_.begin(), first_of_row_.end() - 1);
    triangles_.resize(covering.size());
    for (const Prepared& t : covering)
        triangles_[filled[std::size_t(t.first_row)]++] = t;
}

void TriangleRasterizer::draw_from_row(int r, std::span<double> cells) const
{
    // A span too small for the whole grid is left untouched.
    if (r < 0 || r >= grid_.rows || grid_.columns <= 0 ||
        cells.size() < std::size_t(grid_.columns) * std::size_t(grid_.rows))
        return;
    const Axis columns{grid_.x0, grid_.dx, 1 / grid_.dx, grid_.columns};
    for (std::size_t k = first_of_row_[std::size_t(r)]; k < first_of_row_[std::size_t(r) + 1]; ++k) {
        const Prepared& t = triangles_[k];
        for (int row = t.first_row; row <= t.last_row; ++row) {
            const double y = grid_.y0 + row * grid_.dy;
            const double across = x_on_edge(t.low, t.high, t.dx_dy_long, y);
            // The long edge bounds one side of the row; the other side changes edge at the middle
            // corner.
            const double side = y < t.middle.y ? x_on_edge(t.low, t.middle, t.dx_dy_below, y)
                : y > t.middle.y               ? x_on_edge(t.middle, t.high, t.dx_dy_above, y)
                                               : t.middle.x;
            // The middle corner may lie left or right of the long edge, hence the min and max. In
            // the example above, row y = 1 spans x = 0 to 3, and with unit steps from 0 those
            // cells get 3, 4, 5 and 6.
            const int first = columns.first_at_or_above(std::min(across, side));
            const int last = columns.last_at_or_below(std::max(across, side));
            const double z_row = t.z_low + t.dz_dy * (y - t.low.y);
            double* out = cells.data() + std::size_t(row) * std::size_t(grid_.columns);
            for (int c = first; c <= last; ++c)
                out[c] = z_row + t.dz_dx * (columns.at(c) - t.low.x);
        }
    }
}

}  // namespace velkor
