#pragma once
// Where a layer lies in its map: layers stored in another coordinate system
// draw projected, so their areas count projected.
#include "platform/carto/ilayer.h"
#include "platform/geometry/fwd.h"

namespace carto {

// The layer's area of interest as a rectangle of `system` (a group's, that
// of its members together); the area as stored when it cannot be projected
// or `system` is null; null when the layer has none.
IEnvelopePtr layer_area_in(ILayer* layer, ISpatialReference* system);
// The same for what the layer shows: a feature layer's definition query
// leaves only some features, and its area is theirs (read from the data,
// so for a user's request, not for every redraw).
IEnvelopePtr layer_shown_area_in(ILayer* layer, ISpatialReference* system);

}  // namespace carto
