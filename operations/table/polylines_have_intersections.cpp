/*
 * Builds the message from the number of points and lets the geometry and the points travel with
 * the exception to its handler.
 */
#include "operations/table/polylines_have_intersections.h"

#include <string>

#include "core/resource_text.h"
#include "platform/geometry/igeometry.h"
#include "res/string_ids.h"

namespace velkor {

// The base class is initialized before the members, so points.size() is read before the vector is
// moved from.
PolylinesHaveIntersections::PolylinesHaveIntersections(IGeometryPtr polylines,
                                                       std::vector<utils::shared_point_ptr> points)
    : exception(format_string_1(res::str::the_polylines_cross_or_branch_at, std::to_wstring(points.size()))),
      polylines_(std::move(polylines)), points_(std::move(points))
{
}

PolylinesHaveIntersections::PolylinesHaveIntersections(const PolylinesHaveIntersections&) = default;
PolylinesHaveIntersections::~PolylinesHaveIntersections() = default;

}  // namespace velkor
