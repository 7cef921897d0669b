/*
 * Passes each shape either to its own Project or, when its reference and the target are different
 * objects, through a transformation rebuilt only when the source reference object changes.
 */
#include "platform/geometry/shape_projector.h"

#include <utility>

#include "platform/geometry/coordinate_transform.h"
#include "platform/geometry/geometry_base.h"
#include "platform/geometry/spatial_reference.h"

namespace geometry {

ShapeProjector::ShapeProjector(ISpatialReferencePtr target) : target_(std::move(target)) {}

ShapeProjector::~ShapeProjector() = default;

void ShapeProjector::project(IGeometry* shape)
{
    GeometryBase* base = implementation_if_ours(shape);
    ISpatialReferencePtr from = base ? base->SpatialReference() : nullptr;
    if (!base || !from || from.get() == target_.get()) {
        if (shape)
            shape->Project(target_.get());
        return;
    }
    // References are compared by address, so an equal one in another object also rebuilds. If
    // create throws, source_ still matches the transformation kept before.
    if (from.get() != source_.get()) {
        transform_ = CoordinateTransform::create(from.get(), target_.get());
        source_ = std::move(from);
    }
    // No transformation: the cases where Project only takes the reference
    // over or leaves the shape alone.
    if (!transform_) {
        shape->Project(target_.get());
        return;
    }
    base->project_with(*transform_, target_.get());
}

}  // namespace geometry
