/*
 * Detects shapes with NaN or infinite coordinates by visiting their vertices, and turns a hit into
 * an exception that carries the feature id.
 */
#include "operations/finite_shape.h"

#include <cmath>
#include <span>
#include <string>

#include "core/exception.h"
#include "core/resource_text.h"
#include "platform/geometry/geometry_base.h"
#include "res/string_ids.h"

namespace velkor {

bool has_non_finite_coordinate(IGeometry* shape)
{
    geometry::GeometryBase* implementation = geometry::implementation_if_ours(shape);
    // An empty point stores NaN, so it must leave here before the scan would report it.
    if (!implementation || shape->IsEmpty())
        return false;
    // Set but never cleared, so finite vertices in later runs cannot hide an earlier hit.
    bool found = false;
    implementation->visit_vertices([&found](std::span<geometry::Vertex> run) {
        for (const geometry::Vertex& vertex : run)
            if (!std::isfinite(vertex.x) || !std::isfinite(vertex.y))
                found = true;
    });
    return found;
}

void require_finite_coordinates(IGeometry* shape, long feature_id)
{
    if (has_non_finite_coordinate(shape))
        throw velkor::exception(velkor::format_string_1(res::str::shape_not_finite, std::to_wstring(feature_id)));
}

}  // namespace velkor
