/*
 * Finds which side of the paths a point lies on by scanning every segment for the one nearest to
 * it and taking the sign of a cross product there. Where the nearest point is a vertex between two
 * segments, both are consulted, since one alone can give the wrong side. With no segment of
 * non-zero length the answer is 0.
 */
#include "platform/geometry/cutter_side.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace geometry {

namespace {

double cross(double ax, double ay, double bx, double by)
{
    return ax * by - ay * bx;
}

int sign(double value)
{
    return value > 0.0 ? 1 : value < 0.0 ? -1 : 0;
}

}  // namespace

int side_of(const std::vector<PathData>& paths, double x, double y)
{
    double best = std::numeric_limits<double>::infinity();
    int side = 0;
    for (const PathData& path : paths) {
        const auto& v = path.vertices;
        for (std::size_t i = 0; i + 1 < v.size(); ++i) {
            const double dx = v[i + 1].x - v[i].x, dy = v[i + 1].y - v[i].y;
            const double length2 = dx * dx + dy * dy;
            if (length2 == 0.0)
                continue;
            double t = ((x - v[i].x) * dx + (y - v[i].y) * dy) / length2;
            // Clamping keeps the foot on the segment and gives exactly 0.0 or 1.0 beyond its ends,
            // which the vertex tests below compare against.
            t = std::clamp(t, 0.0, 1.0);
            const double nx = v[i].x + t * dx, ny = v[i].y + t * dy;
            const double distance = std::hypot(x - nx, y - ny);
            if (distance >= best)
                continue;
            best = distance;
            const double here = cross(dx, dy, x - v[i].x, y - v[i].y);
            // At an inner vertex the point may see both segments: inside a
            // left turn it is left of both, outside it is left of either.
            const bool at_start = t == 0.0 && i > 0;
            const bool at_end = t == 1.0 && i + 2 < v.size();
            if (at_start || at_end) {
                const std::size_t a = at_start ? i - 1 : i;
                const double d1x = v[a + 1].x - v[a].x, d1y = v[a + 1].y - v[a].y;
                const double d2x = v[a + 2].x - v[a + 1].x, d2y = v[a + 2].y - v[a + 1].y;
                const double px = x - v[a + 1].x, py = y - v[a + 1].y;
                const double c1 = cross(d1x, d1y, px, py), c2 = cross(d2x, d2y, px, py);
                const bool left_turn = cross(d1x, d1y, d2x, d2y) > 0.0;
                // On (0,0), (10,0), (0,1), a sharp left turn, the point (12,1) has c1 = 10 and c2
                // = -12: the first segment alone says left, the pair says right.
                const bool left = left_turn ? (c1 > 0.0 && c2 > 0.0) : (c1 > 0.0 || c2 > 0.0);
                side = (c1 == 0.0 && c2 == 0.0) ? 0 : left ? 1 : -1;
            } else {
                side = sign(here);
            }
        }
    }
    return side;
}

}  // namespace geometry
