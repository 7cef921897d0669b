#pragma once
// Bounds of the conversions that walk along a shape (points at an interval,
// pieces of a length or a count): the work of one feature is known and
// limited before it starts, shapes that cannot be measured are refused, and
// the walk stops soon after a cancel.
#include <string>

#include "platform/geometry/fwd.h"

namespace velkor::walk_limits {

// The most points or pieces one feature may give.
inline constexpr double most_pieces = 1'000'000;
// Beyond this, steps along a shape lose their precision.
inline constexpr double largest_coordinate = 1e15;

// Raises velkor::exception naming the feature when a coordinate of the shape
// is not a finite number or lies beyond largest_coordinate, or its length is
// not finite.
void require_measurable(IGeometry* shape, long feature_id);

// Raises velkor::exception naming the feature and the interval when walking
// `length` in steps of `interval` would give more than most_pieces.
void require_few_enough_steps(double length, double interval, long feature_id);

// Raises OperationCancelledException when the run was cancelled; asked at
// the pace of the thread's cancel scope, so cheap in a loop.
void check_cancel();

}  // namespace velkor::walk_limits
