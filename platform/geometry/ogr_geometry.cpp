/*
 * Converts shapes between OGR's classes and the platform's geometry classes. Reading switches on
 * the flattened OGR type, gathers curves into PathData with arcs kept as segment shapes, and fills
 * a new object that already has its reference and Z/M flags. Writing goes by type code first and
 * by casts after that; stored parts are used directly where they are straight and, for rings,
 * closed, and are copied otherwise. Polygon output ends in ogr_closed_polygons, which sorts a flat
 * ring list into polygons. Long vertex copies check for cancellation on the way.
 */
#include "platform/geometry/ogr_geometry.h"

#include <ogr_geometry.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/geometry/envelope.h"
#include "platform/geometry/geometry_bag.h"
#include "platform/geometry/geometry_cancel.h"
#include "platform/geometry/geometry_error.h"
#include "platform/geometry/multipoint.h"
#include "platform/geometry/point.h"
#include "platform/geometry/polygon.h"
#include "platform/geometry/polyline.h"
#include "platform/geometry/ring_grouping.h"
#include "platform/geometry/segment_base.h"
#include "platform/geometry/segment_math.h"

using geometry::PathData;
using geometry::Vertex;

namespace {

// ---- from OGR ----

Vertex vertex_of(const OGRPoint& point)
{
    // An empty point gives a default Vertex; z and m also keep their defaults when the point does
    // not carry them.
    Vertex v;
    if (point.IsEmpty())
        return v;
    v.x = point.getX();
    v.y = point.getY();
    if (point.Is3D())
        v.z = point.getZ();
    if (point.IsMeasured())
        v.m = point.getM();
    return v;
}

// Vertices are copied a block at a time, with a cancel check between
// blocks: a line of millions of vertices takes seconds to copy.
constexpr int vertices_per_block = 1 << 16;

std::vector<Vertex> vertices_of(const OGRSimpleCurve& curve)
{
    const int count = curve.getNumPoints();
    std::vector<Vertex> vertices;
    // The clamp keeps a negative count from turning into a huge unsigned size.
    vertices.reserve(static_cast<std::size_t>(std::max(count, 0)));
    const bool z = curve.Is3D();
    const bool m = curve.IsMeasured();
    // 150000 vertices are read as 0 to 65535, 65536 to 131071 and 131072 to 149999, with a check
    // before the second and third block. Curves that fit into one block are never checked.
    for (int start = 0; start < count; start += vertices_per_block) {
        if (start > 0)
            geometry::raise_if_cancelled(L"Reading a shape");
        const int end = std::min(count, start + vertices_per_block);
        for (int i = start; i < end; ++i) {
            Vertex& v = vertices.emplace_back();
            v.x = curve.getX(i);
            v.y = curve.getY(i);
            if (z)
                v.z = curve.getZ(i);
            if (m)
                v.m = curve.getM(i);
        }
    }
    return vertices;
}

// Adds to whatever the path already holds, which lets the members of a compound curve build one
// path through recursion.
void append_curve(const OGRCurve& curve, PathData& path)
{
    switch (wkbFlatten(curve.getGeometryType())) {
    case wkbCircularString: {
        const auto points = vertices_of(*curve.toCircularString());
        // Points come as start, middle, end, and each end starts the next arc: five points give
        // arcs 0-1-2 and 2-3-4. Writing the test as i + 2 < size avoids the unsigned wrap that
        // size - 2 would have on an empty string.
        for (std::size_t i = 0; i + 2 < points.size(); i += 2) {
            geometry::SegmentShape shape;
            // Where no arc passes through the three points, the segment becomes the straight line
            // from first to third and the middle point is dropped.
            if (!geometry::arc_through(points[i], points[i + 1], points[i + 2], &shape))
                shape = geometry::SegmentShape{};
            path.append_segment(points[i], points[i + 2], shape);
        }
        break;
    }
    case wkbCompoundCurve:
        for (const OGRCurve* member : *curve.toCompoundCurve())
            append_curve(*member, path);
        break;
    default: {
        const auto points = vertices_of(*curve.toSimpleCurve());
        // A member of a compound curve starts where the one before ended.
        const bool continues =
            !points.empty() && !path.vertices.empty() && path.vertices.back().same_xy(points.front());
        // Skips the shared vertex: after a member ending at (5,0), the line (5,0), (5,5) adds just
        // (5,5). Otherwise the joint would be stored twice. The comparison uses x and y alone, so
        // the Z and M already in the path win.
        for (std::size_t i = continues ? 1 : 0; i < points.size(); ++i)
            path.append_vertex(points[i]);
        break;
    }
    }
}

PathData path_of(const OGRCurve& curve)
{
    PathData path;
    // A straight curve's points are the path as they are.
    if (const auto type = wkbFlatten(curve.getGeometryType()); type == wkbLineString || type == wkbLinearRing)
        path.vertices = vertices_of(*curve.toSimpleCurve());
    else
        append_curve(curve, path);
    return path;
}

// Appends to a flat list, exterior ring first and its holes after it. Multi-surfaces call this
// once per member with the same list.
void add_rings(const OGRCurvePolygon& polygon, std::vector<PathData>& rings)
{
    // An empty polygon has no exterior ring, and the dereference below needs one.
    if (polygon.IsEmpty())
        return;
    rings.push_back(path_of(*polygon.getExteriorRingCurve()));
    for (int i = 0; i < polygon.getNumInteriorRings(); ++i)
        rings.push_back(path_of(*polygon.getInteriorRingCurve(i)));
}

// Creates the target with the caller's reference, since the one OGR may have attached is not read,
// and with Z and M awareness taken from the source.
template <class T>
com::ptr<T> made_like(const OGRGeometry& source, ISpatialReference* reference)
{
    auto geometry = com::make<T>();
    geometry->put_SpatialReference(reference);
    geometry->put_ZAware(source.Is3D());
    geometry->put_MAware(source.IsMeasured());
    return geometry;
}

// ---- to OGR ----

struct Dimensions {
    // Both flags come from the awareness of the geometry being written, whatever values its
    // vertices hold.
    bool z;
    bool m;
};

// Containers get this call too, so that one without members still carries the right flags.
void set_dimensions(OGRGeometry& geometry, Dimensions d)
{
    geometry.set3D(d.z);
    geometry.setMeasured(d.m);
}

// Writes the vertices alone, not the segment shapes, so curved paths must be straightened before
// they get here.
void fill(OGRSimpleCurve& curve, const std::vector<Vertex>& vertices, Dimensions d)
{
    set_dimensions(curve, d);
    // FALSE skips zeroing the new points, as the loop sets each of them.
    curve.setNumPoints(static_cast<int>(vertices.size()), FALSE);
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        if (i > 0 && i % vertices_per_block == 0)
            geometry::raise_if_cancelled(L"Writing a shape");
        const Vertex& v = vertices[i];
        const int k = static_cast<int>(i);
        // A missing Z is written as 0 while M goes out unchanged: x 1, y 2, z NaN, m 7 becomes (1,
        // 2, 0, 7) when both flags are set.
        const double z = std::isnan(v.z) ? 0.0 : v.z;
        // The overload has to match the flags: setPoint with a Z makes the curve 3D, and setPointM
        // makes it measured.
        if (d.z && d.m)
            curve.setPoint(k, v.x, v.y, z, v.m);
        else if (d.z)
            curve.setPoint(k, v.x, v.y, z);
        else if (d.m)
            curve.setPointM(k, v.x, v.y, v.m);
        else
            curve.setPoint(k, v.x, v.y);
    }
}

std::unique_ptr<OGRPoint> ogr_point(const Vertex& v, Dimensions d)
{
    auto point = std::make_unique<OGRPoint>();
    // Leaving the coordinates unset keeps the OGR point empty; the flags are still applied below.
    if (!v.is_empty()) {
        point->setX(v.x);
        point->setY(v.y);
        if (d.z)
            point->setZ(std::isnan(v.z) ? 0.0 : v.z);
        if (d.m)
            point->setM(v.m);
    }
    set_dimensions(*point, d);
    return point;
}

// One path gives a line string; several give a multi line string, and none gives an empty multi
// line string. The paths must already be straight.
std::unique_ptr<OGRGeometry> ogr_lines(const std::vector<const PathData*>& paths, Dimensions d)
{
    if (paths.size() == 1) {
        auto line = std::make_unique<OGRLineString>();
        fill(*line, paths.front()->vertices, d);
        return line;
    }
    auto lines = std::make_unique<OGRMultiLineString>();
    for (const PathData* path : paths) {
        auto line = std::make_unique<OGRLineString>();
        fill(*line, path->vertices, d);
        // The collection takes ownership of the pointer, hence release().
        lines->addGeometryDirectly(line.release());
    }
    set_dimensions(*lines, d);
    return lines;
}

std::unique_ptr<OGRGeometry> ogr_lines(const std::vector<PathData>& paths, Dimensions d)
{
    // These point into the caller's vector, which has to stay alive and unchanged until the call
    // returns.
    std::vector<const PathData*> pointers;
    for (const PathData& path : paths)
        pointers.push_back(&path);
    return ogr_lines(pointers, d);
}

// Rings already closed.
std::unique_ptr<OGRGeometry> ogr_closed_polygons(const geometry::RingList& rings, Dimensions d)
{
    // group_rings gives lists of ring indices. The order within a group matters, because OGR takes
    // the first ring added to a polygon as its exterior. Groups {0,1} and {2} become a
    // multipolygon of two, the first with one hole; a single group becomes a plain polygon, and no
    // group an empty polygon rather than null.
    std::vector<std::unique_ptr<OGRPolygon>> polygons;
    for (const auto& group : geometry::group_rings(rings)) {
        auto polygon = std::make_unique<OGRPolygon>();
        for (std::size_t index : group) {
            auto ring = std::make_unique<OGRLinearRing>();
            fill(*ring, rings[index]->vertices, d);
            polygon->addRingDirectly(ring.release());
        }
        set_dimensions(*polygon, d);
        polygons.push_back(std::move(polygon));
    }
    // An element of a vector is not moved implicitly on return, and unique_ptr cannot be copied.
    if (polygons.size() == 1)
        return std::move(polygons.front());
    if (polygons.empty()) {
        auto empty = std::make_unique<OGRPolygon>();
        set_dimensions(*empty, d);
        return empty;
    }
    auto multi = std::make_unique<OGRMultiPolygon>();
    for (auto& polygon : polygons)
        multi->addGeometryDirectly(polygon.release());
    set_dimensions(*multi, d);
    return multi;
}

// Takes the rings by value because open ones are closed in place. ring_list points into that
// vector, so it must not grow or shrink after the loop starts.
std::unique_ptr<OGRGeometry> ogr_polygons(std::vector<PathData> rings, Dimensions d)
{
    geometry::RingList ring_list;
    for (PathData& ring : rings) {
        if (!ring.vertices.empty() && !ring.is_closed())
            ring.append_vertex(ring.vertices.front());
        ring_list.push_back(&ring);
    }
    return ogr_closed_polygons(ring_list, d);
}

// The stored parts themselves when they are straight (and, for rings,
// closed): nothing to copy or densify.
std::unique_ptr<OGRGeometry> ogr_straight_polycurve(geometry::PolycurveBase& polycurve, bool rings, Dimensions d)
{
    // Null means that some part needs straightening or closing and the caller must take the
    // copying route; it does not mean an empty shape. The pointers refer to the polycurve's own
    // parts, so it must not change during the call.
    std::vector<const PathData*> parts;
    parts.reserve(polycurve.part_count());
    for (std::size_t i = 0; i < polycurve.part_count(); ++i) {
        const PathData& part = polycurve.part(i);
        if (part.vertices.empty())
            continue;
        // Polyline parts may be open; only rings have to end where they start.
        if (part.has_curves() || (rings && !part.is_closed()))
            return nullptr;
        parts.push_back(&part);
    }
    return rings ? ogr_closed_polygons(parts, d) : ogr_lines(parts, d);
}

// The rings straightened where any is curved, and closed where open.
std::unique_ptr<OGRGeometry> ogr_straightened_polygons(geometry::PolycurveBase& polygon, Dimensions d)
{
    // Owns the straightened copies that pointers in rings may refer to, so it has to live until
    // the polygons are built.
    std::vector<PathData> straightened;
    geometry::RingList rings = polygon.straight_parts(straightened);
    std::vector<PathData> closed;
    // Room for every ring up front: rings keeps pointers to elements of closed, and a reallocation
    // during push_back would leave the earlier ones dangling.
    closed.reserve(rings.size());
    for (const PathData*& ring : rings)
        if (!ring->is_closed()) {
            closed.push_back(*ring);
            closed.back().append_vertex(closed.back().vertices.front());
            // Swaps the pointer in the list for the closed copy; the stored ring stays open, and
            // rings already closed are not copied.
            ring = &closed.back();
        }
    return ogr_closed_polygons(rings, d);
}

}  // namespace

// Flattening removes Z and M from the type code, so each case covers all dimension variants;
// made_like reads the flags separately.
IGeometryPtr geometry_from_ogr(const OGRGeometry& source, ISpatialReference* reference)
{
    switch (wkbFlatten(source.getGeometryType())) {
    case wkbPoint: {
        auto point = made_like<Point>(source, reference);
        point->set_vertex(vertex_of(*source.toPoint()));
        return IGeometryPtr(point.get());
    }
    case wkbMultiPoint: {
        auto multipoint = made_like<Multipoint>(source, reference);
        std::vector<Vertex> points;
        // Empty members are dropped, so the result can have fewer points than the source.
        for (const OGRPoint* member : *source.toMultiPoint())
            if (!member->IsEmpty())
                points.push_back(vertex_of(*member));
        multipoint->set_points(std::move(points));
        return IGeometryPtr(multipoint.get());
    }
    case wkbLineString:
    case wkbLinearRing:
    case wkbCircularString:
    case wkbCompoundCurve: {
        auto polyline = made_like<Polyline>(source, reference);
        // An empty curve gives a polyline without parts instead of one with an empty part.
        if (!source.IsEmpty())
            polyline->add_part(path_of(*source.toCurve()));
        return IGeometryPtr(polyline.get());
    }
    case wkbMultiLineString:
    case wkbMultiCurve: {
        auto polyline = made_like<Polyline>(source, reference);
        for (const OGRCurve* member : *source.toMultiCurve())
            if (!member->IsEmpty())
                polyline->add_part(path_of(*member));
        return IGeometryPtr(polyline.get());
    }
    case wkbPolygon:
    case wkbCurvePolygon:
    case wkbTriangle: {
        auto polygon = made_like<Polygon>(source, reference);
        std::vector<PathData> rings;
        add_rings(*source.toCurvePolygon(), rings);
        polygon->set_parts(std::move(rings));
        return IGeometryPtr(polygon.get());
    }
    case wkbMultiPolygon:
    case wkbMultiSurface: {
        auto polygon = made_like<Polygon>(source, reference);
        std::vector<PathData> rings;
        // The rings of all members run into one list. Which hole belongs to which exterior ring is
        // not stored; writing works it out again by grouping.
        for (const OGRSurface* member : *source.toMultiSurface()) {
            // A polyhedral surface is not a curve polygon, so the conversion below would not fit
            // it.
            if (wkbFlatten(member->getGeometryType()) == wkbPolyhedralSurface)
                geometry::raise(E_INVALIDARG, L"Polyhedral surfaces are not supported.");
            add_rings(*member->toCurvePolygon(), rings);
        }
        polygon->set_parts(std::move(rings));
        return IGeometryPtr(polygon.get());
    }
    case wkbGeometryCollection: {
        auto bag = made_like<GeometryBag>(source, reference);
        // Recursion keeps nested collections nested. Each member gets the same reference but its
        // own Z and M flags, and one unsupported member fails the whole conversion.
        for (const OGRGeometry* member : *source.toGeometryCollection())
            bag->AddGeometry(geometry_from_ogr(*member, reference));
        return IGeometryPtr(bag.get());
    }
    default:
        geometry::raise(E_INVALIDARG,
                        L"The geometry type " + geometry::widen(source.getGeometryName()) + L" is not supported.");
    }
}

std::unique_ptr<OGRGeometry> geometry_to_ogr(IGeometry* source)
{
    if (!source)
        return nullptr;
    geometry::GeometryBase& g = geometry::implementation_of(source, L"geometry");
    const Dimensions d{g.ZAware(), g.MAware()};
    // A failed cross-cast in this hierarchy costs thousands of instructions:
    // points, polylines and polygons go by their type code to their one cast.
    switch (g.GeometryType()) {
    case esriGeometryPolygon:
        // If the cast gives null, control falls out of the switch to the general tests below.
        if (auto* polygon = g.as_polycurve()) {
            if (auto straight = ogr_straight_polycurve(*polygon, true, d))
                return straight;
            return ogr_straightened_polygons(*polygon, d);
        }
        break;
    case esriGeometryPolyline:
        if (auto* polyline = g.as_polycurve()) {
            if (auto straight = ogr_straight_polycurve(*polyline, false, d))
                return straight;
            // Must outlive the ogr_lines call, since the pointers from straight_parts may refer to
            // these copies.
            std::vector<PathData> straightened;
            return ogr_lines(polyline->straight_parts(straightened), d);
        }
        break;
    case esriGeometryPoint:
        if (auto* point = dynamic_cast<Point*>(&g))
            return ogr_point(point->vertex(), d);
        break;
    default: break;
    }
    if (auto* multipoint = dynamic_cast<Multipoint*>(&g)) {
        auto result = std::make_unique<OGRMultiPoint>();
        // Empty vertices are written as empty points, which geometry_from_ogr leaves out when
        // reading.
        for (const Vertex& v : multipoint->points())
            result->addGeometryDirectly(ogr_point(v, d).release());
        set_dimensions(*result, d);
        return result;
    }
    if (auto* envelope = dynamic_cast<Envelope*>(&g)) {
        std::vector<PathData> rings;
        // An empty envelope adds no ring and so ends up as an empty polygon.
        if (!envelope->IsEmpty())
            rings.push_back(geometry::rectangle_path(envelope));
        return ogr_polygons(std::move(rings), d);
    }
    if (auto* bag = dynamic_cast<GeometryBag*>(&g)) {
        auto result = std::make_unique<OGRGeometryCollection>();
        // Members are converted recursively, each with its own flags.
        for (long i = 0; i < bag->GeometryCount(); ++i)
            result->addGeometryDirectly(geometry_to_ogr(bag->Geometry(i)).release());
        return result;
    }
    // A single part is written as one line string, even when it is closed.
    if (auto* part = g.as_part())
        return ogr_lines({part->data().straightened(geometry::default_deviation(part->bounds()))}, d);
    if (auto* segment = dynamic_cast<geometry::SegmentBase*>(&g)) {
        PathData path;
        // An empty segment leaves the path without vertices, and the result is an empty line
        // string.
        if (!segment->IsEmpty()) {
            // The start goes in first; densify_segment then appends the vertices after it.
            path.vertices.push_back(segment->from());
            geometry::densify_segment(segment->from(), segment->to(), segment->shape(),
                                      geometry::default_deviation(segment->bounds()), path.vertices);
        }
        return ogr_lines({path}, d);
    }
    geometry::raise(E_INVALIDARG, L"The geometry cannot be converted for the data source.");
}

// Reads the caller's rings in place and neither checks nor closes them.
std::unique_ptr<OGRGeometry> ogr_polygon_of_rings(const geometry::RingList& rings)
{
    return ogr_closed_polygons(rings, Dimensions{false, false});
}
