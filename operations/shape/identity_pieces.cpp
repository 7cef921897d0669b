#include "operations/shape/identity_pieces.h"

#include "operations/shape/geographic_retry.h"
#include "operations/shape_utils.h"
#include "platform/com/com_error.h"
#include "platform/geometry/geometry_factory.h"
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

IGeometryPtr identity_piece(IGeometry* overlay, IGeometry* source, ISpatialReference* fallback)
{
    try {
        return intersect_in_own_dimension(source, overlay);
    } catch (const _com_error&) {
        // The next way below takes over.
    }
    try {
        IGeometryPtr simplified(IClonePtr(overlay)->Clone());
        simplify_geometry(simplified.get(), true);
        return intersect_in_own_dimension(source, simplified.get());
    } catch (const _com_error&) {
        // The next way below takes over.
    }
    try {
        return overlay_in_geographic(source, overlay, fallback, intersect_in_own_dimension);
    } catch (const _com_error&) {
        return nullptr;
    }
}

IGeometryPtr identity_remainder(IGeometry* source, IGeometry* covering, ISpatialReference* fallback)
{
    try {
        if (source->GeometryType() == esriGeometryPoint) {
            if (IRelationalOperatorPtr(covering)->Contains(source))
                return create_geometry(esriGeometryPoint);
            return IGeometryPtr(source);
        }
        IGeometryPtr rest;
        try {
            rest = difference(source, covering);
        } catch (const _com_error&) {
            rest = overlay_in_geographic(source, covering, fallback, difference);
        }
        simplify_geometry(rest.get(), true);
        return rest;
    } catch (const _com_error&) {
        return nullptr;
    }
}

}  // namespace utils
