/*
 * Keeps one point-location id per geometry type, so that a choice made for polylines leaves those
 * for multipoints and polygons alone.
 */
#include "core/point_location_set.h"

namespace velkor {

// The id is stored as given, without a check that the type offers it.
void PointLocationSet::set_location(esriGeometryType type, std::int32_t id)
{
    switch (type) {
    case esriGeometryMultipoint: multipoint_location_ = id; break;
    case esriGeometryPolyline: polyline_location_ = id; break;
    case esriGeometryPolygon: polygon_location_ = id; break;
    default: break;
    }
}

std::int32_t PointLocationSet::location(esriGeometryType type) const
{
    switch (type) {
    case esriGeometryMultipoint: return multipoint_location_;
    case esriGeometryPolyline: return polyline_location_;
    case esriGeometryPolygon: return polygon_location_;
    default: return location_center_point;
    }
}

}  // namespace velkor
