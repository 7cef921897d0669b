/*
 * Checks the triangle rasterizer against a second route to the same heights: asking the surface
 * for the height at each grid point. rasterize() starts with a grid of NaN, so a cell that no
 * triangle reaches can be told from one that was drawn. One test compares a dense random surface
 * cell by cell, the other places the triangle away from the grid.
 */
#include "operations/surface/triangle_rasterizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "operations/surface/constrained_surface.h"

namespace {

using velkor::ConstrainedSurface;
using velkor::SampleGrid;
using velkor::TriangleRasterizer;

std::vector<double> rasterize(const ConstrainedSurface& surface, const SampleGrid& grid)
{
    // Cells are stored row by row: column c of row r is at r * columns + c. The cast makes the
    // product a size_t before it can overflow an int.
    std::vector<double> cells(std::size_t(grid.columns) * grid.rows, std::numeric_limits<double>::quiet_NaN());
    const TriangleRasterizer rasterizer(surface.triangles(), grid);
    for (int r = 0; r < grid.rows; ++r)
        rasterizer.draw_from_row(r, cells);
    return cells;
}

// Every grid point gets the height of the triangle that holds it, and only
// points outside all triangles stay empty: points on shared edges, on the
// outline and at vertices included (the grid points fall on many of them).
TEST(TriangleRasterizer, AgreesWithLocatingEachPoint)
{
    // A fixed seed repeats the same points from run to run.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coordinate(0, 40);
    std::uniform_real_distribution<double> height(0, 100);
    ConstrainedSurface surface;
    for (int i = 0; i < 300; ++i)
        surface.insert_point({coordinate(random) * 0.5, coordinate(random) * 0.25}, height(random));
    const std::vector<velkor::PlaneVertex> line{{1, 1}, {7.3, 2.9}, {12.1, 8.45}, {19.5, 3}};
    surface.insert_chain(line, 50);

    // Steps of 0.25 and 0.125 are half the point spacing and exact in binary, so grid points hit
    // vertices exactly. The grid spans -1..23.75 by -0.5..11.875 and so reaches beyond the points,
    // which lie within 0..20 by 0..10.
    const SampleGrid grid{-1.0, -0.5, 0.25, 0.125, 100, 100};
    const std::vector<double> cells = rasterize(surface, grid);
    int covered = 0;
    for (int r = 0; r < grid.rows; ++r) {
        for (int c = 0; c < grid.columns; ++c) {
            const double expected = surface.height_at(grid.x0 + c * grid.dx, grid.y0 + r * grid.dy);
            const double z = cells[std::size_t(r) * grid.columns + c];
            if (std::isnan(expected)) {
                EXPECT_TRUE(std::isnan(z)) << c << ' ' << r;
            } else {
                ++covered;
                EXPECT_NEAR(z, expected, 1e-9) << c << ' ' << r;
            }
        }
    }
    // Guards against a pass in which nearly all of the 10000 cells are empty on both sides.
    EXPECT_GT(covered, 5000);
}

TEST(TriangleRasterizer, TrianglesOutsideTheGridWriteNothing)
{
    ConstrainedSurface surface;
    surface.insert_point({100, 100}, 1);
    surface.insert_point({110, 100}, 2);
    surface.insert_point({100, 110}, 3);
    // The grid covers 0..9 both ways; the triangle starts at 100.
    const std::vector<double> cells = rasterize(surface, {0, 0, 1, 1, 10, 10});
    for (double z : cells)
        EXPECT_TRUE(std::isnan(z));
}

}  // namespace
