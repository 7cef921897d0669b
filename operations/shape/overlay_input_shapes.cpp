/*
 * Turns a stored shape into the simplified one an overlay works on, placing world data first.
 */
#include "operations/shape/overlay_input_shapes.h"

#include "operations/shape/intersect_table_restructurer.h"
#include "operations/shape_utils.h"
#include "platform/com/com_error.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/geometry/world_turn.h"

OverlayInputShapes::OverlayInputShapes(IntersectTableRestructurer& restructurer) : restructurer_(restructurer) {}

OverlayInputShapes::~OverlayInputShapes() = default;

IGeometryPtr OverlayInputShapes::prepared(const IGeometryPtr& stored)
{
    // Shares the caller's geometry: without world data, the simplification below works on `stored`
    // itself.
    IGeometryPtr shape = stored;
    try {
        if (restructurer_.world_data) {
            if (!world_)
                world_ = std::make_unique<OneTurn>(stored->SpatialReference().get());
            shape = world_->places_of(stored.get());
        }
    } catch (const _com_error&) {
        // Only a COM error from placing the shape is counted here; one from simplifying it reaches
        // the caller.
        ++restructurer_.rows_failed;
        return nullptr;
    }
    if (!shape)
        return nullptr;
    utils::simplify_geometry(shape.get(), true);
    return shape;
}
