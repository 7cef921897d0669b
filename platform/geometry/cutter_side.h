#pragma once
// Which side of a polyline a point lies on, judged at the nearest point of
// the polyline.
#include <vector>

#include "platform/geometry/path_data.h"

namespace geometry {

// +1 left of the direction of travel, -1 right, 0 on the line. The paths
// must be straight.
int side_of(const std::vector<PathData>& paths, double x, double y);

}  // namespace geometry
