#pragma once
// Overlays retried in geographic coordinates when the engine fails on the
// shapes' own coordinates.
#include <functional>

#include "platform/geometry/fwd.h"

class _com_error;

namespace utils {

// The geographic coordinate system NAD 1983 (4269), the system the
// overlays fall back to.
ISpatialReferencePtr fallback_geographic_system();

// Called inside a handler of `error`: a cancelled overlay is rethrown, since
// a cancel is no failure for another way to take over.
void rethrow_if_cancelled(const _com_error& error);

// Runs `overlay` on clones of both shapes projected into `fallback` and
// simplified, and brings its result back into the coordinates of `shape`.
IGeometryPtr overlay_in_geographic(IGeometry* shape, IGeometry* other, ISpatialReference* fallback,
                                   const std::function<IGeometryPtr(IGeometry*, IGeometry*)>& overlay);

}  // namespace utils
