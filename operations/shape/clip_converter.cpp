#include "operations/shape/clip_converter.h"

#include <utility>

#include "operations/shape/intersect_table_restructurer.h"
#include "operations/shape_utils.h"
#include "platform/com/com_error.h"
#include "platform/geometry/interfaces.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/geometry/world_turn.h"

clip_converter::clip_converter(IntersectTableRestructurer& restructurer, IEnvelopePtr envelope)
    : overlay_converter(restructurer, restructurer.null_shapes), restructurer_(restructurer),
      envelope_(std::move(envelope))
{
}

clip_converter::~clip_converter() = default;

IGeometryPtr clip_converter::transform_shape(const IGeometryPtr& stored)
{
    IGeometryPtr shape = stored;
    try {
        if (restructurer_.world_data) {
            // The shapes of a layer share its system.
            if (!world_)
                world_ = std::make_unique<OneTurn>(stored->SpatialReference().get());
            shape = world_->places_of(stored.get());
        }
    } catch (const _com_error&) {
        ++restructurer_.rows_failed;
        return nullptr;
    }
    if (!shape)
        return nullptr;
    utils::simplify_geometry(shape.get(), true);
    try {
        ITopologicalOperatorPtr(shape)->Clip(envelope_);
        return shape->IsEmpty() ? nullptr : shape;
    } catch (const _com_error&) {
        ++restructurer_.rows_failed;
        return nullptr;
    }
}
