#pragma once
// Rasters derived from another raster or raster dataset, read from it on
// demand. They are read-only and can be saved (ISaveAs); they answer IRaster,
// IRasterProps and IRasterBandCollection.
#include "platform/geometry/fwd.h"
#include "platform/raster/fwd.h"

namespace raster {

// The cells of the raster that the envelope (in the raster's coordinates)
// touches, snapped to the raster's grid. A null envelope raises E_POINTER;
// an empty one, or one that misses the raster, E_FAIL.
IRasterPtr clip_raster(IUnknown* raster, IEnvelope* area);

// The raster warped into the spatial reference, nearest cell value. The
// raster itself comes back when either side has no coordinate system or
// both are the same.
IRasterPtr project_raster(IUnknown* raster, ISpatialReference* target);

}  // namespace raster
