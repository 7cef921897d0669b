#include "operations/expression/polygon_centroid.h"

#include <cstddef>
#include <vector>

#include "platform/geometry/interfaces.h"
#include "platform/geometry/polycurve_base.h"
#include "platform/geometry/ring_grouping.h"

namespace velkor {
namespace {

struct CentroidSums {
    double x3 = 0.0;  // three times the x of the weighted triangle centroids
    double y3 = 0.0;
    double area2 = 0.0;  // twice the signed area

    // The fan of the ring from `base`; an exterior ring counts positive,
    // a hole negative, whichever way either runs.
    void add_ring(const geometry::PathData& ring, double signed_area, const geometry::Vertex& base, bool exterior)
    {
        const bool counter_clockwise = signed_area > 0.0;
        const double sign = exterior != counter_clockwise ? 1.0 : -1.0;
        const std::vector<geometry::Vertex>& v = ring.vertices;
        for (std::size_t i = 0; i + 1 < v.size(); ++i) {
            const double a2 = (v[i].x - base.x) * (v[i + 1].y - base.y) - (v[i + 1].x - base.x) * (v[i].y - base.y);
            x3 += sign * a2 * (base.x + v[i].x + v[i + 1].x);
            y3 += sign * a2 * (base.y + v[i].y + v[i + 1].y);
            area2 += sign * a2;
        }
    }
};

}  // namespace

std::optional<PlaneCoordinates> polygon_centroid(IGeometry* shape)
{
    if (!IPolygonPtr{shape})
        return std::nullopt;
    const auto* polygon = dynamic_cast<const geometry::PolycurveBase*>(&geometry::implementation_of(shape, L"shape"));
    if (!polygon)
        return std::nullopt;
    geometry::RingList rings;
    std::vector<double> signed_areas;
    rings.reserve(polygon->part_count());
    signed_areas.reserve(polygon->part_count());
    for (std::size_t i = 0; i < polygon->part_count(); ++i) {
        const geometry::PathData& ring = polygon->part(i);
        if (ring.has_curves())
            return std::nullopt;
        if (ring.vertices.empty())
            continue;
        // A ring without area has no orientation to weigh it by.
        const double signed_area = ring.signed_area();
        if (signed_area == 0.0)
            return std::nullopt;
        rings.push_back(&ring);
        signed_areas.push_back(signed_area);
    }
    if (rings.empty())
        return std::nullopt;

    // The rings grouped as the GEOS form groups them, exterior ring first.
    const std::vector<std::vector<std::size_t>> groups = geometry::group_rings(rings);
    const geometry::Vertex base = rings[groups.front().front()]->vertices.front();
    CentroidSums sums;
    for (const std::vector<std::size_t>& group : groups)
        for (std::size_t k = 0; k < group.size(); ++k)
            sums.add_ring(*rings[group[k]], signed_areas[group[k]], base, k == 0);
    if (sums.area2 == 0.0)
        return std::nullopt;
    return PlaneCoordinates{sums.x3 / 3 / sums.area2, sums.y3 / 3 / sums.area2};
}

}  // namespace velkor
