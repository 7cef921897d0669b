#include "platform/geometry/polygon_area.h"

#include <span>

#include <geos_c.h>

#include "platform/geometry/geos_conversion.h"
#include "platform/geometry/quick_validity.h"
#include "platform/geometry/ring_grouping.h"

namespace geometry {
namespace {

// What Simplify does first: repeated vertices out, rings closed, rings too
// short to hold an area dropped.
void clean_rings(std::vector<PathData>& rings)
{
    bool needs_cleanup = false;
    for (const PathData& ring : rings)
        needs_cleanup = needs_cleanup || !ring.is_closed() || ring.has_repeated_vertices() || ring.vertices.size() < 4;
    if (!needs_cleanup)
        return;
    std::vector<PathData> cleaned;
    for (PathData& ring : rings) {
        ring.drop_repeated_vertices();
        if (!ring.vertices.empty() && !ring.is_closed())
            ring.append_vertex(ring.vertices.front());
        if (ring.vertices.size() >= 4)
            cleaned.push_back(std::move(ring));
    }
    rings = std::move(cleaned);
}

// The signed area the ring would have once reversed, summed as
// PathData::signed_area sums the reversed ring, without reversing it.
double reversed_signed_area(const PathData& ring)
{
    const std::vector<Vertex>& v = ring.vertices;
    const double ox = v.back().x, oy = v.back().y;
    double area = 0.0;
    for (std::size_t k = v.size() - 1; k > 0; --k) {
        const double x0 = v[k].x - ox, y0 = v[k].y - oy;
        const double x1 = v[k - 1].x - ox, y1 = v[k - 1].y - oy;
        area += 0.5 * (x0 * y1 - x1 * y0);
    }
    return area;
}

std::optional<bool> valid(std::span<const PathData* const> rings)
{
    if (provably_valid_shells(rings))
        return true;
    const GeosGeometryPtr shape = rings.size() == 1
        ? geos_polygon(*rings.front())
        : geos_polygons(RingList(rings.begin(), rings.end()), group_rings(RingList(rings.begin(), rings.end())));
    if (!shape)
        return std::nullopt;
    const char answer = GEOSisValid_r(geos_context(), shape.get());
    if (answer == 2)
        return std::nullopt;
    return answer == 1;
}

}  // namespace

std::optional<double> simplified_polygon_area(std::vector<PathData>& rings)
{
    for (const PathData& ring : rings)
        if (ring.has_curves())
            return std::nullopt;
    clean_rings(rings);
    if (rings.empty())
        return 0.0;
    if (rings.size() == 1) {
        // The common case, without a list of rings.
        const PathData* ring = &rings.front();
        const std::optional<bool> is_valid = valid(std::span(&ring, 1));
        if (!is_valid || !*is_valid)
            return std::nullopt;
        // Simplify turns the ring clockwise.
        const double area = rings.front().signed_area();
        if (area <= 0.0)
            return -area;
        if (rings.front().shapes.empty())
            return -reversed_signed_area(rings.front());
        rings.front().reverse();
        return -rings.front().signed_area();
    }
    RingList parts;
    parts.reserve(rings.size());
    for (const PathData& ring : rings)
        parts.push_back(&ring);
    const std::optional<bool> is_valid = valid(parts);
    if (!is_valid || !*is_valid)
        return std::nullopt;
    // The order Simplify gives (each exterior ring, then its holes), each
    // ring turned the way Simplify turns it, summed in that order.
    double area = 0.0;
    for (const auto& group : group_rings(parts))
        for (std::size_t k = 0; k < group.size(); ++k) {
            PathData& ring = rings[group[k]];
            const bool exterior = k == 0;
            if ((ring.signed_area() < 0.0) != exterior)
                ring.reverse();
            area -= ring.signed_area();
        }
    return area;
}

}  // namespace geometry
