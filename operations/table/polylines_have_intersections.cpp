#include "operations/table/polylines_have_intersections.h"

#include <string>

#include "core/resource_text.h"
#include "operations/table/table_strings.h"
#include "platform/geometry/igeometry.h"

namespace velkor {

PolylinesHaveIntersections::PolylinesHaveIntersections(IGeometryPtr polylines,
                                                       std::vector<utils::shared_point_ptr> points)
    : exception(format_string_1(table_strings::PolylinesIntersect, std::to_wstring(points.size()))),
      polylines_(std::move(polylines)),
      points_(std::move(points))
{
}

PolylinesHaveIntersections::PolylinesHaveIntersections(const PolylinesHaveIntersections&) = default;
PolylinesHaveIntersections::~PolylinesHaveIntersections() = default;

}  // namespace velkor
