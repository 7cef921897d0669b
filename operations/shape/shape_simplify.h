#pragma once
// Forced simplification for the shape conversions.
#include "platform/geometry/fwd.h"

namespace utils {

// Clears the known-simple flag and simplifies the geometry in place; shapes
// without topology are left alone. Returns the geometry.
IGeometry* simplify_forced(IGeometry* geometry);

}  // namespace utils
