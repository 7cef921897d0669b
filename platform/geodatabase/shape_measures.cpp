/*
 * Measures an OGR shape by its type with the Z and M flags stripped, so that a line with heights
 * is handled like a flat one; a type that matches no branch measures 0.
 */
#include "platform/geodatabase/shape_measures.h"

#include <ogr_api.h>
#include <ogr_geometry.h>

namespace gdb {

double shape_length(const OGRGeometry& shape)
{
    const OGRwkbGeometryType flat = wkbFlatten(shape.getGeometryType());
    if (OGR_GT_IsSubClassOf(flat, wkbCurve))
        return shape.toCurve()->get_Length();
    if (OGR_GT_IsSubClassOf(flat, wkbCurvePolygon)) {
        double total = 0;
        for (const OGRCurve* ring : *shape.toCurvePolygon())
            total += ring->get_Length();
        return total;
    }
    if (OGR_GT_IsSubClassOf(flat, wkbGeometryCollection)) {
        // Parts may be collections themselves, hence the recursion: two separate unit squares give
        // 4 + 4 = 8.
        double total = 0;
        for (const OGRGeometry* part : *shape.toGeometryCollection())
            total += shape_length(*part);
        return total;
    }
    return 0;
}

double shape_area(const OGRGeometry& shape)
{
    const OGRwkbGeometryType flat = wkbFlatten(shape.getGeometryType());
    if (OGR_GT_IsSurface(flat) || flat == wkbMultiPolygon || flat == wkbMultiSurface || flat == wkbGeometryCollection)
        return OGR_G_Area(OGRGeometry::ToHandle(const_cast<OGRGeometry*>(&shape)));
    return 0;
}

}  // namespace gdb
