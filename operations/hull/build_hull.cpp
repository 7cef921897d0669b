/*
 * Computes the hull of a shape in three steps: its vertices are copied into a plain list, a convex
 * or detailed builder works on that list, and the resulting points become a new geometry. Both
 * copying loops count steps so that a long run can be cancelled.
 */
#include "operations/hull/build_hull.h"

#include <deque>
#include <memory>
#include <vector>

#include "operations/hull/cancel_steps.h"
#include "operations/hull/ch_point.h"
#include "operations/hull/convex_hull_builder.h"
#include "operations/hull/detailed_hull_builder.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/ienum_vertex.h"
#include "platform/geometry/igeometry.h"
#include "platform/geometry/ipoint.h"
#include "platform/geometry/ipoint_collection.h"

namespace velkor {
namespace {

std::vector<CHPoint> vertices_of(IPointCollection& collection)
{
    std::vector<CHPoint> points;
    const IEnumVertexPtr vertices = collection.EnumVertices();
    // No enumerator counts as no vertices and gives an empty list.
    if (!vertices)
        return points;
    cancel_steps steps;
    while (const IPointPtr vertex = vertices->Next()) {
        steps.step();
        points.push_back({vertex->X(), vertex->Y()});
    }
    return points;
}

}  // namespace

IGeometryPtr geometry_of(const std::deque<CHPoint>& hull)
{
    // One point object is refilled for each vertex, so the loop below relies on AddPoint taking
    // the coordinates at once.
    const IPointPtr carrier = create_geometry(esriGeometryPoint);
    if (!carrier)
        return nullptr;
    if (hull.size() == 1) {
        carrier->PutCoords(hull.front().x, hull.front().y);
        return carrier;
    }
    // Size 1 has already returned, so 0 and 3 or more give a polygon; with 0 the loop adds nothing
    // and it stays empty.
    const IGeometryPtr result = create_geometry(hull.size() == 2 ? esriGeometryPolyline : esriGeometryPolygon);
    const IPointCollectionPtr target = result;
    if (!target)
        return nullptr;
    cancel_steps steps;
    for (const CHPoint& p : hull) {
        steps.step();
        carrier->PutCoords(p.x, p.y);
        target->AddPoint(carrier);
    }
    return result;
}

IGeometryPtr build_hull(const IGeometryPtr& shape, bool convex)
{
    try {
        // The assignment queries for the interface, so a shape without a point collection ends as
        // null here.
        const IPointCollectionPtr collection = shape;
        if (!collection)
            return nullptr;
        // The builder reorders this list in place, so it must outlive the builder; declaring it
        // first ensures that.
        std::vector<CHPoint> points = vertices_of(*collection);
        std::unique_ptr<HullBuilder<CHPoint>> builder;
        if (convex)
            builder = std::make_unique<ConvexHullBuilder<CHPoint>>(points);
        else
            builder = std::make_unique<DetailedHullBuilder<CHPoint>>(points);
        return geometry_of(builder->build());
    } catch (...) {
        // A cancel ends the run; callers decide what a missing hull means.
        cancel_steps::ask();
        return nullptr;
    }
}

IGeometryPtr hull_of_points(const IGeometryPtr& shape, bool convex)
{
    return build_hull(shape, convex);
}

}  // namespace velkor
