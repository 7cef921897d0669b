#pragma once
// Distances along a curve made of several parts, as one run from the start
// of the first part to the end of the last.
#include <vector>

#include "platform/geometry/icurve.h"
#include "platform/geometry/path_data.h"

namespace geometry {

double total_length(const std::vector<const PathData*>& parts);

// The point at `distance` (or at that ratio of the length), with the unit
// direction there.
Vertex point_along(const std::vector<const PathData*>& parts, esriSegmentExtension extension, double distance,
                   bool as_ratio, double* dx, double* dy);

// The pieces of the parts between two distances (or ratios), in order.
std::vector<PathData> pieces_along(const std::vector<const PathData*>& parts, double from_distance, double to_distance,
                                   bool as_ratio);

}  // namespace geometry
