#pragma once
// Simplifying shapes in place before they are merged or measured.
#include "platform/geometry/fwd.h"

namespace table_ops {

// Simplifies the shape in place, the known-simple flag cleared first when
// `force` is set; "cannot simplify" failures leave the shape as it is. Null
// and shapes without a topological operator are left alone.
void simplify_shape(IGeometry* shape, bool force);

}  // namespace table_ops
