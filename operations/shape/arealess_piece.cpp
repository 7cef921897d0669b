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

}  // namespace

bool is_arealess_piece(const geometry::RingList& rings, double resolution)
{
    double area = 0.0;
    for (const geometry::PathData* ring : rings)
        area += ring->signed_area();
    // Most pieces are wide by far: against twice the bound, which the
    // rounding of the perimeter cannot reach, they need no square roots.
    if (area != 0.0) {
        const double bound = perimeter_bound(rings);
        if (bound > 0.0 && 2.0 * std::abs(area) > resolution * (2.0 * bound))
            return false;
    }
    double perimeter = 0.0;
    for (const geometry::PathData* ring : rings)
        perimeter += ring->length();
    return perimeter <= 0.0 || 2.0 * std::abs(area) <= resolution * perimeter;
}

}  // namespace velkor
