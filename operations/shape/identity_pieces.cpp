/*
 * Cuts one source shape by one overlay form, for the part inside and the part outside. Both
 * functions try the engine on the GEOS form first and turn to other ways only when that throws,
 * making the overlay as our geometry only then. A failure of the last way becomes null, while a
 * cancelled run is thrown on from each handler.
 */
#include "operations/shape/identity_pieces.h"

#include "operations/shape/geographic_retry.h"
#include "operations/shape/topological_operator_of.h"
#include "operations/shape_utils.h"
#include "platform/com/com_error.h"
#include "platform/geometry/geometry_base.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/geos_context.h"
#include "platform/geometry/interfaces.h"
#include "platform/geometry/spatial_reference.h"

namespace utils {

namespace {

IGeometryPtr intersect_in_own_dimension(IGeometry* source, IGeometry* overlay)
{
    return ITopologicalOperatorPtr(source)->Intersect(overlay, source->Dimension());
}

IGeometryPtr difference(IGeometry* source, IGeometry* covering)
{
    return ITopologicalOperatorPtr(source)->Difference(covering);
}

}  // namespace

IGeometryPtr identity_piece(const OverlayShape& overlay, IGeometry* source, ISpatialReference* fallback)
{
    try {
        return topological_operator_of(source).intersect_with(overlay.form, overlay.type, source->Dimension());
    } catch (const _com_error& error) {
        // A cancel also arrives as a COM error, and without this check it would be taken for a
        // failed overlay and start the next try.
        rethrow_if_cancelled(error);
        // The next way below takes over.
    }
    // Both ways below work on the overlay as our geometry, made once.
    IGeometryPtr shape;
    try {
        shape = overlay.make();
    } catch (const _com_error& error) {
        rethrow_if_cancelled(error);
        return nullptr;  // neither way can run without it: the piece is lost
    }
    if (!shape)
        return nullptr;
    try {
        // Simplifying changes the shape in place, so it is done on a copy and the geographic retry
        // below still gets the overlay as it was made.
        IGeometryPtr simplified(IClonePtr(shape)->Clone());
        simplify_geometry(simplified.get(), true);
        return intersect_in_own_dimension(source, simplified.get());
    } catch (const _com_error& error) {
        rethrow_if_cancelled(error);
        // The next way below takes over.
    }
    try {
        return overlay_in_geographic(source, shape, fallback, intersect_in_own_dimension);
    } catch (const _com_error& error) {
        rethrow_if_cancelled(error);
        return nullptr;
    }
}

IGeometryPtr identity_remainder(IGeometry* source, const OverlayShape& covering, ISpatialReference* fallback)
{
    try {
        if (source->GeometryType() == esriGeometryPoint) {
            const GEOSGeometry* point = geometry::implementation_of(source, L"source").geos();
            // A point on the boundary is not contained: for a square from 0 to 10, the point (0,
            // 5) stays in the remainder, while (5, 5) gives an empty point.
            if (geometry::checked_predicate(GEOSContains_r(geometry::geos_context(), covering.form, point), "Contains"))
                return create_geometry(esriGeometryPoint);
            return IGeometryPtr(source);
        }
        IGeometryPtr rest;
        try {
            rest = topological_operator_of(source).difference_with(covering.form);
        } catch (const _com_error& error) {
            rethrow_if_cancelled(error);
            rest = overlay_in_geographic(source, covering.make(), fallback, difference);
        }
        simplify_geometry(rest.get(), true);
        return rest;
    } catch (const _com_error& error) {
        rethrow_if_cancelled(error);
        return nullptr;
    }
}

}  // namespace utils
