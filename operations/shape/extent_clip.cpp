/*
 * Keeps overlays of a small shape with a huge one cheap by cutting the huge one to a box first.
 * grown_extent makes the box from the small shape and clipped cuts the other form to it, both
 * measuring through extent_of.
 */
#include "operations/shape/extent_clip.h"

#include <algorithm>
#include <cmath>

#include "platform/geometry/geos_context.h"

using geometry::checked;
using geometry::GeosGeometryPtr;

namespace {

ClipBox extent_of(GEOSContextHandle_t context, const GEOSGeometry* shape)
{
    ClipBox b{};
    GEOSGeom_getExtent_r(context, shape, &b.xmin, &b.ymin, &b.xmax, &b.ymax);
    return b;
}

}  // namespace

ClipBox grown_extent(GEOSContextHandle_t context, const GEOSGeometry* shape)
{
    ClipBox b = extent_of(context, shape);
    // An extent of 0..100 by 0..50 has size 100 and magnitude 100, so the margin is 1 + 0.0001 and
    // the box runs from -1.0001 to 101.0001 in x.
    const double size = std::max(b.xmax - b.xmin, b.ymax - b.ymin);
    // The floor of 1.0 keeps the margin above zero even for a single point at the origin, whose
    // size is 0.
    const double magnitude = std::max({std::abs(b.xmin), std::abs(b.ymin), std::abs(b.xmax), std::abs(b.ymax), 1.0});
    const double margin = 0.01 * size + 1e-6 * magnitude;
    return {b.xmin - margin, b.ymin - margin, b.xmax + margin, b.ymax + margin};
}

GeosGeometryPtr clipped(GEOSContextHandle_t context, const GEOSGeometry* form, const ClipBox& box)
{
    const ClipBox own = extent_of(context, form);
    if (own.xmin >= box.xmin && own.ymin >= box.ymin && own.xmax <= box.xmax && own.ymax <= box.ymax)
        return checked(GEOSGeom_clone_r(context, form), "Clone");
    GeosGeometryPtr part = checked(GEOSClipByRect_r(context, form, box.xmin, box.ymin, box.xmax, box.ymax), "Clip");
    // The rectangle clip is quick but can give an invalid result; the full intersection then
    // replaces it. The check returns 2 when it fails itself, so anything but 1 takes the slower
    // way.
    if (GEOSisValid_r(context, part.get()) != 1) {
        const GeosGeometryPtr rectangle =
            checked(GEOSGeom_createRectangle_r(context, box.xmin, box.ymin, box.xmax, box.ymax), "Clip");
        part = checked(GEOSIntersection_r(context, form, rectangle.get()), "Clip");
    }
    return part;
}

