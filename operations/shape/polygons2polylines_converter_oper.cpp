/*
 * Replaces a row's source shape by its boundary.
 */
#include "operations/shape/polygons2polylines_converter_oper.h"

#include "platform/geometry/interfaces.h"
#include "platform/geometry/spatial_reference.h"

IGeometryPtr Polygons2PolylinesConverterOper::source_shape(IRow* row)
{
    IGeometryPtr shape = Multipart2SinglepartConverterOper::source_shape(row);
    ITopologicalOperatorPtr topology = shape;
    // Null when there is no shape or it does not offer ITopologicalOperator.
    return topology ? topology->Boundary() : nullptr;
}
