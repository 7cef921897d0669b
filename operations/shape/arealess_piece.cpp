#include "operations/shape/arealess_piece.h"

#include <cmath>

#include "platform/geometry/path_data.h"

namespace velkor {
namespace {

// The sum of |dx| + |dy| over the straight rings' segments: never below
// their perimeter. Negative when a ring has curves.
double perimeter_bound(const geometry::RingList& rings)
{
    double bound = 0.0;
    for (const geometry::PathData* ring : rings) {
        if (!ring->shapes.empty())
            return -1.0;
        const auto& v = ring->vertices;
        for (std::size_t i = 0; i + 1 < v.size(); ++i)
            bound += std::abs(v[i + 1].x - v[i].x) + std::abs(v[i + 1].y - v[i].y);
        if (v.size() > 1 && !ring->is_closed())
            bound += std::abs(v.front().x - v.back().x) + std::abs(v.front().y - v.back().y);
    }
    return bound;
}

// The sum of the rings' PathData::signed_area and perimeter_bound in one
// pass, each sum taken in the same order so that it is the same number;
// false, with nothing computed, unless every ring is straight and closed.
bool straight_area_and_bound(const geometry::RingList& rings, double& area, double& bound)
{
    for (const geometry::PathData* ring : rings)
        if (!ring->shapes.empty() || ring->vertices.empty() || !ring->is_closed())
            return false;
    area = 0.0;
    bound = 0.0;
    for (const geometry::PathData* ring : rings) {
        const auto& v = ring->vertices;
        const double ox = v.front().x, oy = v.front().y;
        double ring_area = 0.0;
        for (std::size_t i = 0; i + 1 < v.size(); ++i) {
            const double x0 = v[i].x - ox, y0 = v[i].y - oy;
            const double x1 = v[i + 1].x - ox, y1 = v[i + 1].y - oy;
            ring_area += 0.5 * (x0 * y1 - x1 * y0);
            bound += std::abs(v[i + 1].x - v[i].x) + std::abs(v[i + 1].y - v[i].y);
        }
        area += ring_area;
    }
    return true;
}

}  // namespace

bool is_arealess_piece(const geometry::RingList& rings, double resolution)
{
    double area = 0.0, bound = -1.0;
    if (!straight_area_and_bound(rings, area, bound)) {
        for (const geometry::PathData* ring : rings)
            area += ring->signed_area();
    }
    // Most pieces are wide by far: against twice the bound, which the
    // rounding of the perimeter cannot reach, they need no square roots.
    if (area != 0.0) {
        if (bound < 0.0)
            bound = perimeter_bound(rings);
        if (bound > 0.0 && 2.0 * std::abs(area) > resolution * (2.0 * bound))
            return false;
    }
    double perimeter = 0.0;
    for (const geometry::PathData* ring : rings)
        perimeter += ring->length();
    return perimeter <= 0.0 || 2.0 * std::abs(area) <= resolution * perimeter;
}

}  // namespace velkor
