#pragma once
// Where the generated inputs lie on the ground: one projected coordinate
// system, one origin, and a surface whose height is known everywhere so that
// interpolated grids can be scored against it.
#include <cmath>

namespace bench_data {

inline constexpr int epsg_code = 32633;  // a UTM zone: metres, no geographic corrections
inline constexpr double origin_x = 500000.0;
inline constexpr double origin_y = 5000000.0;
inline constexpr double square_side = 100.0;  // one coverage square

// The raster surface covers a fixed square of ground; only its cell count
// changes with the size.
inline constexpr double surface_side = 20000.0;

// Height in metres at a map position: a broad wave over a few hills, smooth
// enough that contours at a few metres are well separated.
inline double surface_height(double x, double y)
{
    const double u = (x - origin_x) / surface_side;
    const double v = (y - origin_y) / surface_side;
    constexpr double two_pi = 6.283185307179586;
    double z = 200.0 + 60.0 * std::sin(two_pi * 1.5 * u) * std::cos(two_pi * 1.0 * v);
    struct Hill {
        double u, v, height, width;
    };
    constexpr Hill hills[] = {
        {0.25, 0.30, 150.0, 0.08}, {0.70, 0.65, 220.0, 0.12}, {0.55, 0.20, -90.0, 0.07},
        {0.15, 0.80, 120.0, 0.10}, {0.85, 0.15, 80.0, 0.05},
    };
    for (const Hill& h : hills) {
        const double du = u - h.u;
        const double dv = v - h.v;
        z += h.height * std::exp(-(du * du + dv * dv) / (2.0 * h.width * h.width));
    }
    return z;
}

}  // namespace bench_data
