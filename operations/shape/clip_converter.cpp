/*
 * Clips a stored shape to one envelope; an input that cannot be prepared, an empty overlap and a
 * failed clip all come back as null.
 */
#include "operations/shape/clip_converter.h"

#include <utility>

#include "operations/shape/intersect_table_restructurer.h"
#include "platform/com/com_error.h"
#include "platform/geometry/interfaces.h"
#include "platform/geometry/spatial_reference.h"

clip_converter::clip_converter(IntersectTableRestructurer& restructurer, IEnvelopePtr envelope)
    : overlay_converter(restructurer, restructurer.null_shapes), restructurer_(restructurer),
      envelope_(std::move(envelope)), inputs_(restructurer)
{
}

clip_converter::~clip_converter() = default;

IGeometryPtr clip_converter::transform_shape(const IGeometryPtr& stored)
{
    IGeometryPtr shape = inputs_.prepared(stored);
    if (!shape)
        return nullptr;
    try {
        ITopologicalOperatorPtr(shape)->Clip(envelope_);
        return shape->IsEmpty() ? nullptr : shape;
    } catch (const _com_error&) {
        // Only a failed clip counts as a failed row; a shape with nothing inside the envelope
        // returns null without touching this counter.
        ++restructurer_.rows_failed;
        return nullptr;
    }
}
