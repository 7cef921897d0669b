/*
 * Gives overlays a second way when they fail in the shapes' own coordinates. A caller's error
 * handler first lets a cancel through with rethrow_if_cancelled, then passes both shapes, the
 * fallback system and the overlay itself to overlay_in_geographic. The inputs are left unchanged,
 * since the work is done on clones.
 */
#include "operations/shape/geographic_retry.h"

#include "operations/shape_utils.h"
#include "platform/com/com_error.h"
#include "platform/geometry/iclone.h"
#include "platform/geometry/igeometry.h"
#include "platform/geometry/spatial_reference.h"

namespace utils {

ISpatialReferencePtr fallback_geographic_system()
{
    return ISpatialReferencePtr(create_spatial_reference_environment()->CreateGeographicCoordinateSystem(4269));
}

void rethrow_if_cancelled(const _com_error& error)
{
    // The bare throw passes on the very exception being handled; outside a handler it would end
    // the program.
    if (error.Error() == E_ABORT)
        throw;
}

namespace {

IGeometryPtr projected_clone(IGeometry* geometry, ISpatialReference* reference)
{
    IGeometryPtr clone(IClonePtr(geometry)->Clone());
    clone->Project(reference);
    // Projecting moves vertices, which can leave rings that cross or touch, so the clone is
    // simplified before it is overlaid.
    simplify_geometry(clone.get(), true);
    return clone;
}

}  // namespace

IGeometryPtr overlay_in_geographic(IGeometry* shape, IGeometry* other, ISpatialReference* fallback,
                                   const std::function<IGeometryPtr(IGeometry*, IGeometry*)>& overlay)
{
    const ISpatialReferencePtr own = shape->SpatialReference();
    IGeometryPtr a = projected_clone(shape, fallback);
    IGeometryPtr b = projected_clone(other, fallback);
    IGeometryPtr result = overlay(a.get(), b.get());
    // The caller works in the shape's coordinates; degrees would be wrong
    // there.
    if (result && own)
        result->Project(own.get());
    return result;
}

}  // namespace utils
