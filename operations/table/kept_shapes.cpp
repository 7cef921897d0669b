/*
 * Keeps one small entry per row, in add order, and turns entries back into geometries on demand. A
 * shape becomes one of three kinds: none, a point reduced to its vertex, or a geometry held in
 * others_ under its index. The entries may be reordered afterwards without touching others_, since
 * the index travels with its entry. Taking a shape then either copies the model and sets the
 * stored vertex, or moves the held geometry out.
 */
#include "operations/table/kept_shapes.h"

#include <utility>

#include "platform/com/com_error.h"
#include "platform/geometry/geometry_base.h"
#include "platform/geometry/point.h"
#include "platform/geometry/spatial_reference.h"

KeptShapes::KeptShapes() = default;
KeptShapes::~KeptShapes() = default;
KeptShapes::KeptShapes(KeptShapes&&) noexcept = default;
KeptShapes& KeptShapes::operator=(KeptShapes&&) noexcept = default;

geometry::GeometryBase* KeptShapes::point_of(IGeometry* shape)
{
    try {
        geometry::GeometryBase& base = geometry::implementation_of(shape, L"shape");
        if (!base.point_vertex())
            return nullptr;
        // The first point that has a vertex sets the model for good. A later point that differs is
        // held whole and does not replace it.
        if (!model_) {
            model_ = com::make<Point>(geometry::implementation_as<Point>(shape, L"shape"));
            model_reference_ = model_->SpatialReference();
        }
        // The same reference object, not just an equal one: the point made
        // again shares it as the one read did.
        const bool fits = base.SpatialReference() == model_reference_ && base.ZAware() == model_->ZAware() &&
            base.MAware() == model_->MAware();
        return fits ? &base : nullptr;
    } catch (const _com_error&) {
        // Another library's geometry: kept as it is.
        return nullptr;
    }
}

void KeptShapes::add(IGeometryPtr shape)
{
    Entry entry;
    if (geometry::GeometryBase* point = shape ? point_of(shape) : nullptr) {
        entry.vertex = *point->point_vertex();
        entry.kind = model_point;
    } else if (shape) {
        // The index is the size before the push: with two shapes already held, the third gets kind
        // 2. Indexes are never negative, so they cannot meet the two markers.
        entry.kind = static_cast<std::int32_t>(others_.size());
        others_.push_back(std::move(shape));
    }
    entries_.push_back(entry);
}

void KeptShapes::arrange(const std::vector<std::size_t>& positions)
{
    std::vector<Entry> arranged;
    arranged.reserve(positions.size());
    for (std::size_t position : positions)
        arranged.push_back(entries_[position]);
    entries_ = std::move(arranged);
}

IGeometryPtr KeptShapes::take(std::size_t position)
{
    const Entry& entry = entries_[position];
    if (entry.kind == no_shape)
        return nullptr;
    if (entry.kind != model_point)
        return std::move(others_[static_cast<std::size_t>(entry.kind)]);
    com::ptr<Point> point = com::make<Point>(*model_);
    point->set_vertex(entry.vertex);
    return IGeometryPtr::attach(point.detach());
}
