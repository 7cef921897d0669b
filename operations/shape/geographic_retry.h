#pragma once
// Overlays retried in geographic coordinates when the engine fails on the
// shapes' own coordinates.
#include <functional>

#include "platform/geometry/fwd.h"

namespace utils {

// The geographic coordinate system NAD 1983 (4269), the system the
// overlays fall back to.
ISpatialReferencePtr fallback_geographic_system();

// Runs `overlay` on clones of both shapes projected into `fallback` and
// simplified, and brings its result back into the coordinates of `shape`.
IGeometryPtr overlay_in_geographic(IGeometry* shape, IGeometry* other, ISpatialReference* fallback,
                                   const std::function<IGeometryPtr(IGeometry*, IGeometry*)>& overlay);

}  // namespace utils
