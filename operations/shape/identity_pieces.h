#pragma once
// The pieces an identity overlay cuts from one input shape.
#include <functional>

#include "platform/geometry/fwd.h"
#include "platform/geometry/geometry_type.h"
#include "platform/geometry/geos_handle.h"

namespace utils {

// An overlay polygon (or the union of several) as the overlays use it: its
// GEOS form, and a way to make it as our geometry, which only the retries
// need.
struct OverlayShape {
    const GEOSGeom_t* form;
    esriGeometryType type;
    std::function<IGeometryPtr()> make;
};

// The part of the simple `source` inside `overlay`, in the dimension of
// `source`. When the engine fails it is tried again with a simplified copy
// of the overlay, then in the geographic system `fallback` (the piece is
// brought back into the source's coordinates). Null when every try failed.
IGeometryPtr identity_piece(const OverlayShape& overlay, IGeometry* source, ISpatialReference* fallback);

// The part of the simple `source` outside `covering` (the overlay polygons
// that meet it, united): a point stays whole unless `covering` contains it;
// other shapes lose what lies inside. Null when that could not be computed,
// also after a retry in `fallback`; empty when nothing is left.
IGeometryPtr identity_remainder(IGeometry* source, const OverlayShape& covering, ISpatialReference* fallback);

}  // namespace utils
