#pragma once
// Shapes with a coordinate that is not a finite number (NaN or infinite):
// nothing can be measured, taken apart or built from them, so a conversion
// refuses them instead of writing a row without its shape.
#include "platform/geometry/fwd.h"

namespace velkor {

// Whether an X or a Y of the shape is NaN or infinite; false for null and
// empty shapes (an empty point stores NaN).
bool has_non_finite_coordinate(IGeometry* shape);

// Raises velkor::exception naming the feature when the shape has one.
void require_finite_coordinates(IGeometry* shape, long feature_id);

}  // namespace velkor
