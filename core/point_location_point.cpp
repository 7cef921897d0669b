/*
 * Computes the point that stands for a shape, given a location identifier. The geometry type picks
 * the branch, and each branch accepts only the identifiers that make sense for it. A null shape
 * gives null, while an identifier or geometry type that does not fit raises an exception with a
 * text from the resources.
 */
#include "core/point_location_point.h"

#include "core/exception.h"
#include "core/point_location.h"
#include "core/point_sequence.h"
#include "core/resource_text.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/interfaces.h"
#include "res/string_ids.h"

namespace velkor {

namespace {

[[noreturn]] void unsupported_location()
{
    throw exception(load_string(res::str::text_unsupported_location));
}

IPointPtr point_of_polyline(ICurve& line, std::int32_t id)
{
    switch (id) {
    case location_center_point: {
        IPointPtr middle = create_geometry(esriGeometryPoint);
        // The true flag makes 0.5 a share of the length, so this is the point halfway along the
        // line.
        line.QueryPoint(esriNoExtension, 0.5, true, middle);
        return middle;
    }
    case location_from_point: return line.FromPoint();
    case location_to_point: return line.ToPoint();
    default: unsupported_location();
    }
}

IPointPtr point_of_polygon(IArea& area, std::int32_t id)
{
    switch (id) {
    case location_center_point: return area.Centroid();
    case location_label_point: return area.LabelPoint();
    default: unsupported_location();
    }
}

}  // namespace

IPointPtr location_point(IGeometry* shape, std::int32_t id)
{
    if (!shape)
        return nullptr;
    switch (shape->GeometryType()) {
    case esriGeometryPoint:
        if (id != location_center_point)
            unsupported_location();
        // The shape itself, not a copy: a change to the returned point changes the caller's shape.
        return IPointPtr(shape);
    case esriGeometryMultipoint:
        if (id != location_center_point)
            unsupported_location();
        return utils::mean_point(IPointCollectionPtr(shape));
    case esriGeometryPolyline:
        // A shape that does not offer the curve interface leaves the switch and ends in the
        // exception below, as does a polygon without the area interface.
        if (ICurvePtr line = shape)
            return point_of_polyline(*line, id);
        break;
    case esriGeometryPolygon:
        if (IAreaPtr area = shape)
            return point_of_polygon(*area, id);
        break;
    default: break;
    }
    unsupported_location();
}

}  // namespace velkor
