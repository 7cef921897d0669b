/*
 * Prepares a feature's shape for measuring and hands it to the derived class. process gets the
 * shape through measured_shape, which calls the overridable shape_of, and passes it to calculate;
 * a feature without a shape is skipped.
 */
#include "operations/attribute_calculator.h"

#include <utility>

#include "core/resource_text.h"
#include "operations/shape_utils.h"
#include "platform/geometry/igeometry.h"
#include "platform/geometry/spatial_reference.h"
#include "res/string_ids.h"

attribute_calculator::attribute_calculator(ISpatialReferencePtr spatial_reference)
    : spatial_reference(std::move(spatial_reference))
{
}

attribute_calculator::~attribute_calculator() = default;

std::wstring attribute_calculator::progress_text(long row_count) const
{
    return velkor::format_string_1(res::str::calculating_attributes, std::to_wstring(row_count));
}

IGeometryPtr attribute_calculator::shape_of(IFeature* feature) const
{
    return feature->ShapeCopy();
}

bool attribute_calculator::calculate_stored(ITable*, ISelectionSet*, const std::function<void(std::size_t)>&)
{
    return false;
}

IGeometryPtr attribute_calculator::measured_shape(IFeature* feature) const
{
    IGeometryPtr shape = shape_of(feature);
    if (!shape)
        return nullptr;
    // Project changes the shape in place, so the default shape_of supplies a copy to keep the
    // feature's own geometry as it was. Simplifying comes last, so that calculate gets a shape
    // that is simple in the coordinates it measures.
    if (spatial_reference)
        shape->Project(spatial_reference);
    utils::simplify_geometry(shape.get(), true);
    return shape;
}

void attribute_calculator::process(IFeature* feature)
{
    if (IGeometryPtr shape = measured_shape(feature))
        calculate(feature, shape);
}
