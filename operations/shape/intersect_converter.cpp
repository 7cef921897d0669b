/*
 * Replaces each stored shape by its part inside the area, with a cheap test for misses and a
 * shortcut for points before the full intersection. A null result drops the row.
 */
#include "operations/shape/intersect_converter.h"

#include <utility>

#include "operations/shape/intersect_table_restructurer.h"
#include "platform/com/com_error.h"
#include "platform/geometry/interfaces.h"
#include "platform/geometry/spatial_reference.h"

intersect_converter::intersect_converter(IntersectTableRestructurer& restructurer, IGeometryPtr area)
    : overlay_converter(restructurer, restructurer.null_shapes), restructurer_(restructurer), area_(std::move(area)),
      inputs_(restructurer)
{
}

intersect_converter::~intersect_converter() = default;

IGeometryPtr intersect_converter::transform_shape(const IGeometryPtr& stored)
{
    IGeometryPtr shape = inputs_.prepared(stored);
    if (!shape)
        return nullptr;
    try {
        // The area's prepared form makes the common miss cheap.
        if (IRelationalOperatorPtr(area_)->Disjoint(shape))
            return nullptr;
        // A point that meets the area is its own intersection with it.
        if (shape->GeometryType() == esriGeometryPoint)
            return shape;
        // A polygon that shares only an edge with the area passes the test above, but its
        // intersection in its own dimension is empty, and so it is dropped as well.
        IGeometryPtr inside = ITopologicalOperatorPtr(shape)->Intersect(area_, shape->Dimension());
        return inside->IsEmpty() ? nullptr : inside;
    } catch (const _com_error&) {
        ++restructurer_.rows_failed;
        return nullptr;
    }
}
