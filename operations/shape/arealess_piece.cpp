#include "operations/shape/arealess_piece.h"

#include <cmath>

#include "platform/geometry/path_data.h"

namespace velkor {

bool is_arealess_piece(const geometry::RingList& rings, double resolution)
{
    double area = 0.0;
    double perimeter = 0.0;
    for (const geometry::PathData* ring : rings) {
        area += ring->signed_area();
        perimeter += ring->length();
    }
    return perimeter <= 0.0 || 2.0 * std::abs(area) <= resolution * perimeter;
}

}  // namespace velkor
