#include "operations/expression/plane_convex_hull.h"

#include <algorithm>
#include <cmath>

namespace velkor {
namespace {

constexpr double coincidence_tolerance = 9e-6;

bool coincide(const PlanePoint& a, const PlanePoint& b)
{
    return std::fabs(a.x - b.x) < coincidence_tolerance && std::fabs(a.y - b.y) < coincidence_tolerance;
}

double cross(const PlanePoint& o, const PlanePoint& a, const PlanePoint& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

}  // namespace

std::vector<PlanePoint> plane_convex_hull(std::vector<PlanePoint> points)
{
    std::sort(points.begin(), points.end(),
              [](const PlanePoint& a, const PlanePoint& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    points.erase(std::unique(points.begin(), points.end(), coincide), points.end());
    if (points.size() < 3)
        return points;

    // Monotone chain: lower hull left to right, then upper hull back; only
    // strict left turns stay, so collinear points drop out.
    std::vector<PlanePoint> hull(2 * points.size());
    std::size_t k = 0;
    for (const PlanePoint& p : points) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0)
            --k;
        hull[k++] = p;
    }
    for (std::size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    hull.resize(k - 1);  // the last point repeats the first
    if (hull.size() >= 3)
        std::reverse(hull.begin(), hull.end());  // clockwise, as exterior rings go
    return hull;
}

}  // namespace velkor
