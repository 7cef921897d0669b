#include "operations/table/points_hull_holder.h"

#include <algorithm>
#include <deque>
#include <memory>

#include "operations/hull/build_hull.h"
#include "operations/hull/convex_hull_builder.h"
#include "operations/hull/detailed_hull_builder.h"
#include "operations/shape_utils.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/ienum_vertex.h"
#include "platform/geometry/igeometry.h"
#include "platform/geometry/ipoint.h"
#include "platform/geometry/ipoint_collection.h"
#include "platform/geometry/spatial_reference.h"

namespace {

using velkor::CHPoint;

bool by_x_then_y(const CHPoint& a, const CHPoint& b)
{
    return a.x < b.x || (a.x == b.x && a.y < b.y);
}

bool same_xy(const CHPoint& a, const CHPoint& b)
{
    return a.x == b.x && a.y == b.y;
}

}  // namespace

PointsHullHolder::PointsHullHolder(bool convex) : convex_(convex) {}

PointsHullHolder::~PointsHullHolder() = default;

void PointsHullHolder::reset()
{
    points_.clear();
    first_ = nullptr;
}

void PointsHullHolder::add(IGeometry* geometry)
{
    if (!geometry)
        return;
    if (!first_)
        first_ = geometry;
    if (const IPointPtr point = geometry) {
        CHPoint p;
        point->QueryCoords(&p.x, &p.y);
        points_.push_back(p);
        return;
    }
    if (const IPointCollectionPtr collection = geometry) {
        const IEnumVertexPtr vertices = collection->EnumVertices();
        while (const IPointPtr vertex = vertices->Next())
            points_.push_back({vertex->X(), vertex->Y()});
    }
}

IGeometryPtr PointsHullHolder::result()
{
    std::sort(points_.begin(), points_.end(), by_x_then_y);
    points_.erase(std::unique(points_.begin(), points_.end(), same_xy), points_.end());
    if (points_.size() == 1 && IPointPtr(first_))
        return first_;
    IGeometryPtr hull;
    try {
        std::unique_ptr<HullBuilder<CHPoint>> builder;
        if (convex_)
            builder = std::make_unique<ConvexHullBuilder<CHPoint>>(points_);
        else
            builder = std::make_unique<DetailedHullBuilder<CHPoint>>(points_);
        hull = velkor::geometry_of(builder->build());
    } catch (...) {
        // As with the merged shape's hull: no hull, and the group gets none.
        return nullptr;
    }
    if (first_)
        hull->put_SpatialReference(first_->SpatialReference());
    utils::simplify_geometry(hull.get(), true);
    return hull;
}
