#pragma once
// Red markers over problem points in the running application's map.
#include <vector>

#include "core/point_sequence.h"

namespace utils {

// Adds one red circle marker of 6 points per point, in order, to the
// graphics of the running application's active view; with a spatial
// reference, the points are given in it (the reference of the data they
// were found in). The view is not refreshed. Without a running application
// raises _com_error E_POINTER; on a failure the markers already added stay.
void add_marker_graphics(const std::vector<shared_point_ptr>& points, ISpatialReference* spatial_reference = nullptr);

}  // namespace utils
