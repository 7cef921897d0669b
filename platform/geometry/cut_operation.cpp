/*
 * Splits a shape along a cutter with GEOS and sorts the pieces by the sign side_of gives for a
 * point inside each. cut_geometry checks the types, lets cut_polygon or cut_polyline fill two
 * lists of pieces, and builds one geometry from each list. Both helpers leave the lists empty when
 * the cutter does not divide the shape, so two empty results mean that no cut was made.
 */
#include "platform/geometry/cut_operation.h"

#include <vector>

#include "platform/geometry/cutter_side.h"
#include "platform/geometry/geometry_error.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/geos_conversion.h"
#include "platform/geometry/polycurve_base.h"
#include "platform/geometry/topological_operator_base.h"

namespace geometry {

namespace {

// Taken from the GEOS form of the cutter, so the side test uses the same straight lines as the
// split.
std::vector<PathData> straight_paths(GeometryBase& cutter)
{
    std::vector<PathData> paths;
    collect_paths(cutter.geos(), paths);
    return paths;
}

void cut_polygon(TopologicalOperatorBase& target, GeometryBase& cutter, std::vector<GeosGeometryPtr>& left,
                 std::vector<GeosGeometryPtr>& right)
{
    const GEOSContextHandle_t context = geos_context();
    const GEOSGeometry* area = target.geos();
    const auto outline = checked(GEOSBoundary_r(context, area), "Cut");
    // The union splits outline and cutter where they cross; polygonizing needs lines that meet
    // only at their ends.
    const auto noded = checked(GEOSUnion_r(context, outline.get(), cutter.geos()), "Cut");
    const GEOSGeometry* lines[] = {noded.get()};
    const auto faces = checked(GEOSPolygonize_r(context, lines, 1), "Cut");
    const auto cutter_paths = straight_paths(cutter);
    std::vector<GeosGeometryPtr> inside;
    std::vector<int> sides;
    const int count = GEOSGetNumGeometries_r(context, faces.get());
    for (int i = 0; i < count; ++i) {
        const GEOSGeometry* face = GEOSGetGeometryN_r(context, faces.get(), i);
        // A point on the surface lies within the face even when it is concave, which a centroid
        // need not.
        const auto probe = checked(GEOSPointOnSurface_r(context, face), "Cut");
        // Holes, and loops the cutter closes outside the polygon, become faces too; their probe
        // point is not in the area, so they are dropped.
        if (GEOSContains_r(context, area, probe.get()) != 1)
            continue;
        double x = 0.0, y = 0.0;
        GEOSGeomGetX_r(context, probe.get(), &x);
        GEOSGeomGetY_r(context, probe.get(), &y);
        // The face belongs to the collection in faces, so a copy is needed to outlive it.
        inside.push_back(checked(GEOSGeom_clone_r(context, face), "Cut"));
        sides.push_back(side_of(cutter_paths, x, y));
    }
    // A cutter that crosses a square gives two faces; one that ends inside gives a single face and
    // cuts nothing.
    if (inside.size() < 2)
        return;
    // sides runs parallel to inside, and a side of 0 counts as left.
    for (std::size_t i = 0; i < inside.size(); ++i)
        (sides[i] >= 0 ? left : right).push_back(std::move(inside[i]));
}

void cut_polyline(TopologicalOperatorBase& target, GeometryBase& cutter, std::vector<GeosGeometryPtr>& left,
                  std::vector<GeosGeometryPtr>& right)
{
    const GEOSContextHandle_t context = geos_context();
    // Taking the cutter away from the line breaks it at each crossing.
    const auto pieces = checked(GEOSDifference_r(context, target.geos(), cutter.geos()), "Cut");
    std::vector<PathData> paths;
    collect_paths(pieces.get(), paths);
    auto& polycurve = dynamic_cast<PolycurveBase&>(target);
    // A single-part line crossed once gives two paths, which is more than one, so it was cut. A
    // count no higher than before is taken as no cut.
    if (paths.size() <= polycurve.part_count())
        return;
    const auto cutter_paths = straight_paths(cutter);
    for (const PathData& path : paths) {
        // The ends of a piece may lie on the cutter, where the side is undecided, so the middle is
        // tested.
        const Vertex middle = path.point_at(path.length() / 2, false, false);
        auto& side = side_of(cutter_paths, middle.x, middle.y) >= 0 ? left : right;
        side.push_back(geos_line(path));
    }
    // Pieces running along the cutter belong to neither side; they go left
    // so that nothing of the geometry is lost.
    const auto along = checked(GEOSIntersection_r(context, target.geos(), cutter.geos()), "Cut");
    std::vector<PathData> shared;
    collect_paths(along.get(), shared);
    for (const PathData& path : shared)
        left.push_back(geos_line(path));
}

}  // namespace

void cut_geometry(TopologicalOperatorBase& target, GeometryBase& cutter, IGeometryPtr& left, IGeometryPtr& right)
{
    const esriGeometryType type = target.GeometryType();
    if (type != esriGeometryPolyline && type != esriGeometryPolygon)
        raise(E_INVALIDARG, L"Only polylines and polygons can be cut.");
    if (cutter.GeometryType() != esriGeometryPolyline)
        raise(E_INVALIDARG, L"The cutter must be a polyline.");
    std::vector<GeosGeometryPtr> left_pieces, right_pieces;
    const GEOSContextHandle_t context = geos_context();
    // Emptiness is tested first, and shapes that do not meet skip the costlier work.
    if (!target.IsEmpty() && !cutter.IsEmpty() &&
        checked_predicate(GEOSIntersects_r(context, target.geos(), cutter.geos()), "Cut")) {
        if (type == esriGeometryPolygon)
            cut_polygon(target, cutter, left_pieces, right_pieces);
        else
            cut_polyline(target, cutter, left_pieces, right_pieces);
    }
    const int collection = type == esriGeometryPolygon ? GEOS_MULTIPOLYGON : GEOS_MULTILINESTRING;
    auto build = [&](std::vector<GeosGeometryPtr> pieces) {
        auto members = geos_collection(collection, std::move(pieces));
        // Faces on the same side can share an edge, which a valid multipolygon may not have; the
        // union merges them. Lines are left alone, since a union would split them again where they
        // cross.
        if (type == esriGeometryPolygon)
            members = checked(GEOSUnaryUnion_r(context, members.get()), "Cut");
        return geometry_from_geos(members.get(), type, target);
    };
    // Both results are set even without a cut, each then built from an empty collection.
    left = build(std::move(left_pieces));
    right = build(std::move(right_pieces));
}

}  // namespace geometry
