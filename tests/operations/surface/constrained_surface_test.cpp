/*
 * Checks a triangulated surface that is built from points and chains and read by linear
 * interpolation. Points and lines go in first, then heights, vertex counts or triangles are read;
 * inserting may also resume after a read. A position outside the triangles, or a surface without
 * area, reads as NaN.
 */
#include "operations/surface/constrained_surface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using velkor::ConstrainedSurface;
using velkor::PlaneVertex;

TEST(ConstrainedSurface, InterpolatesInTheTrianglePlaneAndNothingOutside)
{
    // The three vertices span the plane z = x + 2y, so (2.5, 2.5) gives 7.5. The point (5, 5) lies
    // on the long side and still counts as inside, giving 15, while (7.5, 7.5) is beyond it.
    ConstrainedSurface surface;
    surface.insert_point({0, 0}, 0);
    surface.insert_point({10, 0}, 10);
    surface.insert_point({0, 10}, 20);
    ASSERT_TRUE(surface.has_area());
    EXPECT_DOUBLE_EQ(surface.height_at(2.5, 2.5), 7.5);
    EXPECT_DOUBLE_EQ(surface.height_at(0, 0), 0);
    EXPECT_DOUBLE_EQ(surface.height_at(5, 5), 15);
    EXPECT_TRUE(std::isnan(surface.height_at(7.5, 7.5)));
    EXPECT_TRUE(std::isnan(surface.height_at(-1, 2)));
}

TEST(ConstrainedSurface, ALaterPointAtAVertexReplacesItsHeight)
{
    ConstrainedSurface surface;
    for (PlaneVertex p : {PlaneVertex{0, 0}, {10, 0}, {0, 10}})
        surface.insert_point(p, 1);
    surface.insert_point({0, 0}, 4);
    EXPECT_EQ(surface.vertex_count(), 3u);
    EXPECT_DOUBLE_EQ(surface.height_at(0, 0), 4);
}

TEST(ConstrainedSurface, CrossingLinesMeetAtAVertexOfTheLaterLine)
{
    ConstrainedSurface surface;
    const std::vector<PlaneVertex> rising{{0, 0}, {10, 10}};
    const std::vector<PlaneVertex> falling{{0, 10}, {10, 0}};
    // The lines cross at (5, 5), which becomes a fifth vertex. It takes the later line's height,
    // 7, not the 5 of the line already there.
    surface.insert_chain(rising, 5);
    surface.insert_chain(falling, 7);
    EXPECT_EQ(surface.vertex_count(), 5u);
    EXPECT_DOUBLE_EQ(surface.height_at(5, 5), 7);
}

TEST(ConstrainedSurface, InsertsAfterAReadGoOnTheSameSurface)
{
    ConstrainedSurface surface;
    const std::vector<PlaneVertex> rising{{0, 0}, {10, 10}};
    surface.insert_chain(rising, 5);
    surface.insert_point({10, 0}, 5);
    // This read comes while the surface is a single triangle. The next chain must then split the
    // existing diagonal, not start a new surface.
    ASSERT_TRUE(surface.has_area());
    const std::vector<PlaneVertex> falling{{0, 10}, {10, 0}};
    surface.insert_chain(falling, 7);
    EXPECT_EQ(surface.vertex_count(), 5u);
    EXPECT_DOUBLE_EQ(surface.height_at(5, 5), 7);
    // The four corners around the crossing vertex at (5, 5) make four triangles.
    EXPECT_EQ(surface.triangles().size(), 4u);
}

TEST(ConstrainedSurface, TrianglesFollowTheLines)
{
    // Two level lines at 0 and 10 with a point of 100 beyond the upper one:
    // without constraints the long diagonal would take heights across the
    // line; with them the band between the lines stays between 0 and 10.
    ConstrainedSurface surface;
    const std::vector<PlaneVertex> low{{0, 0}, {10, 0}, {20, 0}};
    const std::vector<PlaneVertex> high{{0, 2}, {20, 2}};
    surface.insert_chain(low, 0);
    surface.insert_chain(high, 10);
    surface.insert_point({10, 2.1}, 100);
    // Samples run midway between the lines. Triangles that respect both lines have only heights 0
    // and 10 at their corners here, so z is 5 at y = 1; a triangle reaching up to the 100 would
    // break the bounds.
    for (double x = 0.5; x < 20; x += 0.5) {
        const double z = surface.height_at(x, 1);
        EXPECT_GE(z, 0) << x;
        EXPECT_LE(z, 10) << x;
    }
}

TEST(ConstrainedSurface, FewOrCollinearVerticesHaveNoArea)
{
    ConstrainedSurface two;
    two.insert_point({0, 0}, 1);
    two.insert_point({1, 1}, 2);
    EXPECT_FALSE(two.has_area());
    EXPECT_TRUE(std::isnan(two.height_at(0.5, 0.5)));

    ConstrainedSurface line;
    // The repeated (1, 1) adds no vertex, so five entries give four, all on one straight line.
    const std::vector<PlaneVertex> vertices{{0, 0}, {1, 1}, {1, 1}, {2, 2}, {5, 5}};
    line.insert_chain(vertices, 3);
    EXPECT_EQ(line.vertex_count(), 4u);
    EXPECT_FALSE(line.has_area());
}

}  // namespace
