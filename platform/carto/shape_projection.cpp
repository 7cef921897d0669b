#include "platform/carto/shape_projection.h"

#include "platform/carto/partial_projection.h"
#include "platform/com/com_error.h"
#include "platform/geometry/coordinate_transform.h"
#include "platform/geometry/geometry_base.h"
#include "platform/geometry/iclone.h"
#include "platform/geometry/igeometry.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/geometry/world_seam.h"

namespace carto {

ShapeProjection::ShapeProjection(ISpatialReference* layer_reference, ISpatialReference* map_reference)
    : layer_(layer_reference), map_(map_reference)
{
    try {
        transform_ = CoordinateTransform::create(layer_reference, map_reference);
    } catch (const _com_error&) {
        transform_ = nullptr;
    }
    active_ = transform_ != nullptr;
    if (active_)
        seam_ = projection_seam(layer_reference, map_reference);
}

IGeometryPtr ShapeProjection::to_map(IGeometry* shape, bool* cut) const
{
    if (!active_ || !shape)
        return IGeometryPtr(shape);
    try {
        IGeometryPtr copy = IClonePtr(shape)->Clone();
        if (!copy->SpatialReference())
            copy->put_SpatialReference(layer_);
        if (seam_)
            copy = cut_at_meridian(copy.get(), *seam_);
        try {
            // A shape in the layer's own reference object goes through the
            // layer's transformation; any other is projected on its own.
            geometry::GeometryBase* base = geometry::implementation_if_ours(copy.get());
            if (base && base->SpatialReference().get() == layer_.get())
                base->project_with(*transform_, map_.get());
            else
                copy->Project(map_);
        } catch (const _com_error&) {
            // Some vertices lie beyond the projection's domain: the rest draws.
            if (cut)
                *cut = true;
            copy = partly_projected(copy.get(), *transform_, map_);
            if (!copy)
                return nullptr;
        }
        return cut_at_date_line(copy.get());
    } catch (const _com_error&) {
        if (cut)
            *cut = true;
        return nullptr;
    }
}

}  // namespace carto
