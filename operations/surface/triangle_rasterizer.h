#pragma once
// Samples a set of triangles on a regular grid: each grid point takes the
// plane height of a triangle that holds it (edges included). Each triangle
// visits only the rows and points it covers, so a grid costs one pass over
// its points and the triangles' rows.
#include <cstddef>
#include <span>
#include <vector>

#include "operations/surface/surface_triangle.h"

namespace velkor {

// Grid point (c, r) lies at (x0 + c dx, y0 + r dy); dx and dy are positive.
// Its cell is cells[r * columns + c].
struct SampleGrid {
    double x0 = 0.0;
    double y0 = 0.0;
    double dx = 1.0;
    double dy = 1.0;
    int columns = 0;
    int rows = 0;
};

class TriangleRasterizer {
public:
    TriangleRasterizer(const std::vector<SurfaceTriangle>& triangles, const SampleGrid& grid);

    // Writes the heights of the triangles whose lowest covered row is r
    // into `cells` (grid.columns * grid.rows of them); cells no triangle
    // covers are left alone. Drawing every r in 0 .. rows - 1 draws all.
    void draw_from_row(int r, std::span<double> cells) const;

private:
    // A triangle with its corners by rising (y, x): low, middle, high. Its
    // edges are evaluated from their lower ends, so the two triangles beside
    // an edge find the very same x on every row and their spans meet
    // without a gap. Heights: z = z_low + dz_dx (x - low.x) + dz_dy (y - low.y).
    struct Prepared {
        PlaneVertex low, middle, high;
        double dx_dy_long, dx_dy_below, dx_dy_above;
        double z_low, dz_dx, dz_dy;
        int first_row, last_row;
    };

    SampleGrid grid_;
    // By their first row; those of row r start at first_of_row_[r].
    std::vector<Prepared> triangles_;
    std::vector<std::size_t> first_of_row_;
};

}  // namespace velkor
