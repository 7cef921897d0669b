#pragma once
// The point-location choice of a dialog for each geometry type that offers
// one: multipoints, polylines and polygons.
#include <cstdint>

#include "core/point_location.h"
#include "platform/geometry/geometry_type.h"

namespace velkor {

class PointLocationSet {
public:
    // Stores the choice for a multipoint, polyline or polygon type; other
    // types are ignored.
    void set_location(esriGeometryType type, std::int32_t id);
    // The stored choice; the centre point for every other type.
    std::int32_t location(esriGeometryType type) const;

private:
    std::int32_t multipoint_location_ = location_center_point;
    std::int32_t polyline_location_ = location_center_point;
    std::int32_t polygon_location_ = location_center_point;
};

}  // namespace velkor
