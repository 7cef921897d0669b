#pragma once
// A triangle of a height surface: three corners with their heights, and the
// height of the plane through them.
#include "operations/surface/plane_vertex.h"

namespace velkor {

struct SurfaceTriangle {
    PlaneVertex corner[3];
    double z[3] = {0.0, 0.0, 0.0};

    // The plane through the corners: z = z0 - (N.x (x - x0) + N.y (y - y0)) / N.z
    // with N the normal A x B of the edges from corner 0. A triangle without
    // area gives the mean of its heights.
    double height_at(double x, double y) const
    {
        const double x0 = corner[0].x, y0 = corner[0].y, z0 = z[0];
        const double ax = corner[1].x - x0, ay = corner[1].y - y0, az = z[1] - z0;
        const double bx = corner[2].x - x0, by = corner[2].y - y0, bz = z[2] - z0;
        const double nx = ay * bz - az * by;
        const double ny = az * bx - ax * bz;
        const double nz = ax * by - ay * bx;
        if (nz == 0.0)
            return (z[0] + z[1] + z[2]) / 3;
        return z0 - (nx * (x - x0) + ny * (y - y0)) / nz;
    }
};

}  // namespace velkor
