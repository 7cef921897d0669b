#pragma once
// The pieces an identity overlay cuts from one input shape.
#include "platform/geometry/fwd.h"

namespace utils {

// The part of the simple `source` inside `overlay`, in the dimension of
// `source`. When the engine fails it is tried again with a simplified copy
// of the overlay, then in the geographic system `fallback` (the piece is
// brought back into the source's coordinates). Null when every try failed.
IGeometryPtr identity_piece(IGeometry* overlay, IGeometry* source, ISpatialReference* fallback);

// The part of the simple `source` outside `covering` (the overlay polygons
// that meet it, united): a point stays whole unless `covering` contains it;
// other shapes lose what lies inside. Null when that could not be computed,
// also after a retry in `fallback`; empty when nothing is left.
IGeometryPtr identity_remainder(IGeometry* source, IGeometry* covering, ISpatialReference* fallback);

}  // namespace utils
