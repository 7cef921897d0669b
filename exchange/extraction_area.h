#pragma once
// The area of an extraction, checked before anything is written: a
// self-crossing polygon is made valid, and an area that is missing, empty
// or has no size is refused, since clipping to it keeps nothing.
#include "platform/carto/ilayer.h"
#include "platform/geometry/fwd.h"

namespace velkor {

// A valid copy of the area as a polygon whose edges are cut short enough to
// keep their course when projected (a rectangle becomes its four sides);
// velkor::exception when it is missing, empty or of no size.
IGeometryPtr checked_extraction_area(IGeometry* area);

// A copy of the area projected into the reference; the area itself stays
// as it is, so that every layer starts from the same one. An area reaching
// past the seam of a world projection is carried as the places it shows
// (world_area_in). Where the
// reference cannot hold the whole area (a view of the world over a layer in
// one UTM zone), the part of it around the layer's data (`data_extent`, in
// the reference) is projected instead, and points of it that have no place
// in the reference are left out.
IGeometryPtr extraction_area_in(IGeometry* area, ISpatialReference* reference, IEnvelope* data_extent);

// Whether the area's rectangle meets the extent of the data a feature or
// raster layer shows; true for other layers and when it cannot be told.
bool area_meets_layer_data(IGeometry* area, ILayer* layer);

}  // namespace velkor
