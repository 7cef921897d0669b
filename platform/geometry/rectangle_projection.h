#pragma once
// Rectangles of one coordinate system seen in another. A straight side in
// one system is a curve in the other, so the sides are cut into short
// pieces before their points are projected.
#include "platform/geometry/fwd.h"

// Cuts the segments of a polygon or polyline into pieces no longer than the
// longer side of its envelope / `pieces`, so that projected they keep their
// course.
void densify_for_projection(IGeometry* shape, double pieces = 256.0);

// A polygon of the rectangle, in its spatial reference, densified so.
IGeometryPtr densified_rectangle(IEnvelope* box, double pieces = 256.0);

// What the rectangle covers, as a rectangle of `target`: the envelope of its
// densified sides, projected point by point (points that cannot be
// projected are left out). In a geographic target, a rectangle whose sides
// cross the 180th meridian spans every longitude, and one that holds a pole
// reaches it. A copy when no projection is needed; raises _com_error when no
// point of the sides can be projected.
IEnvelopePtr projected_extent(IEnvelope* extent, ISpatialReference* target);

// A polygon of one system in `target`, vertex by vertex: vertices that
// cannot be projected are left out, so that its edges must be densified.
// What is left of each ring keeps its order; the result is simplified.
// Raises _com_error, as Project does, when no ring keeps an area.
IGeometryPtr projected_area(IGeometry* polygon, ISpatialReference* target);
