/*
 * Makes a hull shape from bare coordinates in two steps that the caller must run in order: the
 * points are sorted and freed of repeats in place, then a builder is chosen and its hull finished.
 * The second step neither sorts the points nor checks their order.
 */
#include "operations/table/points_hull.h"

#include <algorithm>
#include <memory>

#include "operations/hull/build_hull.h"
#include "operations/hull/cancel_steps.h"
#include "operations/hull/convex_hull_builder.h"
#include "operations/hull/detailed_hull_builder.h"
#include "operations/shape_utils.h"
#include "platform/geometry/igeometry.h"
#include "platform/geometry/spatial_reference.h"

namespace velkor {
namespace {

bool by_x_then_y(const CHPoint& a, const CHPoint& b)
{
    return a.x < b.x || (a.x == b.x && a.y < b.y);
}

bool same_xy(const CHPoint& a, const CHPoint& b)
{
    return a.x == b.x && a.y == b.y;
}

}  // namespace

void order_hull_points(std::vector<CHPoint>& points)
{
    cancel_steps steps;
    std::sort(points.begin(), points.end(), steps.counting(by_x_then_y));
    // std::unique compares neighbours only, so it relies on the sort: (1,2), (3,0), (1,2) becomes
    // (1,2), (1,2), (3,0) and then two points.
    points.erase(std::unique(points.begin(), points.end(), same_xy), points.end());
}

IGeometryPtr hull_of_ordered_points(std::vector<CHPoint>& points, bool convex, ISpatialReference* reference)
{
    IGeometryPtr hull;
    try {
        std::unique_ptr<HullBuilder<CHPoint>> builder;
        if (convex)
            builder = std::make_unique<ConvexHullBuilder<CHPoint>>(points);
        else
            builder = std::make_unique<DetailedHullBuilder<CHPoint>>(points);
        hull = geometry_of(builder->build());
    } catch (...) {
        // A cancel ends the run; anything else, as with the merged shape's
        // hull: no hull, and the group gets none.
        cancel_steps::ask();
        return nullptr;
    }
    if (reference)
        hull->put_SpatialReference(reference);
    // The reference is set before this call so that simplifying already sees it. This part is
    // outside the try, so an exception here reaches the caller.
    utils::simplify_geometry(hull.get(), true);
    return hull;
}

}  // namespace velkor
