/*
 * Lets shapes that are already simple reach a feature buffer without another simplification. One
 * function stores the shape and reports a refusal as false, so that the caller can fall back to
 * the ordinary store. The others check or prepare a shape beforehand: one recognises a plain
 * two-point line, the other brings a polygon's rings into the expected order.
 */
#include "operations/shape/simple_shape_store.h"

#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "platform/com/com_error.h"
#include "platform/geodatabase/row.h"
#include "platform/geometry/igeometry.h"
#include "platform/geometry/ipolygon.h"
#include "platform/geometry/polycurve_base.h"

namespace utils {

bool put_simple_shape(IRowBuffer* buffer, IGeometry* shape, bool has_z)
{
    IFeatureBufferPtr feature_buffer{buffer};
    if (!feature_buffer)
        return true;
    if (!shape)
        return false;
    // This changes the caller's shape, and the new setting remains even if the buffer then refuses
    // it.
    geometry::implementation_of(shape, L"shape").put_ZAware(has_z);
    try {
        feature_buffer->putref_Shape(shape);
        return true;
    } catch (const _com_error&) {
        return false;
    }
}

bool is_simple_segment_line(IGeometry* shape)
{
    if (!shape || shape->GeometryType() != esriGeometryPolyline)
        return false;
    const auto* polyline = dynamic_cast<const geometry::PolycurveBase*>(&geometry::implementation_of(shape, L"shape"));
    if (!polyline || polyline->part_count() != 1)
        return false;
    const geometry::PathData& path = polyline->part(0);
    if (path.vertices.size() != 2 || path.has_curves())
        return false;
    const geometry::Vertex& from = path.vertices.front();
    const geometry::Vertex& to = path.vertices.back();
    // NaN and infinite coordinates are ruled out before the two ends are compared, and ends at the
    // same place would make a segment without length.
    return std::isfinite(from.x) && std::isfinite(from.y) && std::isfinite(to.x) && std::isfinite(to.y) &&
        !from.same_xy(to);
}

bool put_exterior_ring_first(IGeometry* piece)
{
    if (!IPolygonPtr{piece})
        return true;
    auto& polygon = geometry::implementation_as<geometry::PolycurveBase>(piece, L"piece");
    const std::size_t count = polygon.part_count();
    // The value count stands for "none found yet", as valid indexes end at count - 1.
    std::size_t exterior = count;
    for (std::size_t i = 0; i < count; ++i) {
        // A negative signed area marks an exterior ring, a hole has a positive one. Areas of 4,
        // -100 and 9 give exterior = 1, and the rings are rebuilt in the order -100, 4, 9, with
        // the holes in their former sequence. A second negative area returns false with the
        // polygon unchanged.
        if (polygon.part(i).signed_area() < 0.0) {
            if (exterior != count)
                return false;
            exterior = i;
        }
    }
    if (exterior == count)
        return false;
    if (exterior == 0)
        return true;
    std::vector<geometry::PathData> rings;
    rings.reserve(count);
    rings.push_back(polygon.part(exterior));
    for (std::size_t i = 0; i < count; ++i)
        if (i != exterior)
            rings.push_back(polygon.part(i));
    polygon.set_parts(std::move(rings));
    return true;
}

}  // namespace utils
