#pragma once
// Cutting a polyline or polygon by a polyline into the parts left and right
// of the cutter. GEOS has no such operation: the geometry is split where the
// cutter crosses it, and each piece goes to the side of the cutter it lies on.
#include "platform/geometry/fwd.h"

namespace geometry {

class GeometryBase;
class TopologicalOperatorBase;

void cut_geometry(TopologicalOperatorBase& target, GeometryBase& cutter, IGeometryPtr& left, IGeometryPtr& right);

}  // namespace geometry
