#pragma once
// Making shapes acceptable to an output before they are stored.
#include "platform/com/guid.h"
#include "platform/geometry/fwd.h"
#include "platform/geometry/geometry_type.h"

class ITopologicalOperator;
class IFeatureBuffer;

namespace utils {

// Simplifies the shape in place and returns it (null for null). With
// `force` the known-simple flag is cleared first, so that the work is really
// done. The "cannot simplify" geometry failure is ignored; others raise.
IGeometryPtr simplify_geometry(ITopologicalOperator* shape, bool force);
IGeometryPtr simplify_geometry(IGeometry* shape, bool force);

// Gives the shape Z values that a Z-aware output accepts: interpolated
// where the shape has some, -1.0 where it has none.
void repair_z_values(IGeometry* shape);

// Puts an empty shape of the buffer's shape type (its first geometry field)
// into the feature buffer; null when the type has no geometry class.
void put_empty_shape(IFeatureBuffer* feature_buffer);

// The geometry class of point, multipoint, polyline and polygon; GUID_NULL
// for every other type.
CLSID geometry_clsid(esriGeometryType geometry_type);

}  // namespace utils
