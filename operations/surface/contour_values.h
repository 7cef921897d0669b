#pragma once
// The heights a contour run traces: `count` values rising from `base` in
// steps of `interval` (none for a count of 0 or less).
#include <vector>

namespace velkor {

std::vector<double> contour_values(double base, double interval, int count);

}  // namespace velkor
