#pragma once
// A shape cut down to what lies about another's extent, so that an overlay
// of a small shape with a huge one costs what is near the small one.
#include "platform/geometry/geos_context.h"

struct ClipBox {
    double xmin, ymin, xmax, ymax;
};

// The shape's extent grown so that its sides keep clear of its boundary.
ClipBox grown_extent(GEOSContextHandle_t context, const GEOSGeom_t* shape);

// The part of `form` within the box: a copy of the form when it lies inside.
geometry::GeosGeometryPtr clipped(GEOSContextHandle_t context, const GEOSGeom_t* form, const ClipBox& box);
