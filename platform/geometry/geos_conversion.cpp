/*
 * Carries vertices into GEOS geometries and GEOS results back into the library's own classes. On
 * the way out, the builders copy vertices into coordinate sequences and nest the pieces; GEOS
 * takes over each sequence or child handed to a create call, so owning pointers are released just
 * there. On the way back, collect walks a result, keeps the members of the wanted kind, and the
 * closing functions wrap them in a new object. Vertices are copied in both directions, so neither
 * side depends on the other's lifetime.
 */
#include "platform/geometry/geos_conversion.h"

#include <cmath>

#include "platform/geometry/multipoint.h"
#include "platform/geometry/point.h"
#include "platform/geometry/polygon.h"
#include "platform/geometry/polyline.h"

namespace geometry {

namespace {

// Vertices are laid out as X, Y, Z, M: GEOS copies them with that stride.
GEOSCoordSequence* sequence_of(const Vertex* vertices, std::size_t count)
{
    // The two ones announce Z and M, so GEOS reads four doubles per vertex starting at the first
    // X. Another member in Vertex would break that stride. The caller owns the returned sequence
    // until a create call takes it.
    GEOSCoordSequence* sequence =
        GEOSCoordSeq_copyFromBuffer_r(geos_context(), &vertices->x, static_cast<unsigned>(count), 1, 1);
    if (!sequence)
        raise_geos_failure("CoordinateSequence");
    return sequence;
}

// The lists that are not null select what is kept; other members are passed over. For a collection
// of a point, a line and a polygon, collect_paths yields one path: the polygon's boundary does not
// count as a line.
void collect(const GEOSGeometry* geometry, int dimension, std::vector<Vertex>* points, std::vector<PathData>* paths,
             std::vector<PathData>* rings)
{
    const GEOSContextHandle_t context = geos_context();
    switch (GEOSGeomTypeId_r(context, geometry)) {
    case GEOS_POINT:
        // An empty point has no coordinate to fill v with.
        if (points && GEOSisEmpty_r(context, geometry) == 0) {
            Vertex v;
            GEOSCoordSeq_copyToBuffer_r(context, GEOSGeom_getCoordSeq_r(context, geometry), &v.x, 1, 1);
            points->push_back(v);
        }
        break;
    case GEOS_LINESTRING:
    case GEOS_LINEARRING:
        if (paths && GEOSisEmpty_r(context, geometry) == 0)
            paths->push_back(path_from_sequence(GEOSGeom_getCoordSeq_r(context, geometry)));
        break;
    case GEOS_POLYGON: {
        if (!rings || GEOSisEmpty_r(context, geometry) == 1)
            break;
        PathData shell = path_from_sequence(GEOSGeom_getCoordSeq_r(context, GEOSGetExteriorRing_r(context, geometry)));
        // Ring direction in a GEOS result is not relied on. A shell of signed area 12 is reversed
        // to -12 and a hole of -3 to 3, so shells and holes end with opposite signs. The shell is
        // stored before its holes because their order is what ties them together.
        if (shell.signed_area() > 0.0)
            shell.reverse();
        rings->push_back(std::move(shell));
        const int holes = GEOSGetNumInteriorRings_r(context, geometry);
        for (int i = 0; i < holes; ++i) {
            PathData hole =
                path_from_sequence(GEOSGeom_getCoordSeq_r(context, GEOSGetInteriorRingN_r(context, geometry, i)));
            if (hole.signed_area() < 0.0)
                hole.reverse();
            rings->push_back(std::move(hole));
        }
        break;
    }
    // Multi-geometries and collections are walked member by member, nested ones too, which keeps
    // the order GEOS gave.
    default: {
        const int count = GEOSGetNumGeometries_r(context, geometry);
        for (int i = 0; i < count; ++i)
            collect(GEOSGetGeometryN_r(context, geometry, i), dimension, points, paths, rings);
    }
    }
}

IGeometryPtr polygon_of_rings(std::vector<PathData> rings, GeometryBase& traits)
{
    // A GEOS result may carry Z values although the traits are not Z aware; they are wiped before
    // the polygon receives the rings.
    if (!traits.ZAware())
        for (PathData& ring : rings)
            for (Vertex& v : ring.vertices)
                v.z = no_value;
    auto polygon = com::make<::Polygon>();
    polygon->copy_traits_from(traits);
    polygon->set_parts(std::move(rings));
    polygon->set_known_simple();
    return IGeometryPtr(polygon.get());
}

}  // namespace

GeosGeometryPtr geos_point(const Vertex& v)
{
    const GEOSContextHandle_t context = geos_context();
    if (v.is_empty())
        return checked(GEOSGeom_createEmptyPoint_r(context), "Point");
    // A point without Z is made from X and Y alone, and its M is left behind: (3, 4) with M 7
    // becomes a plain (3, 4).
    if (std::isnan(v.z))
        return checked(GEOSGeom_createPointFromXY_r(context, v.x, v.y), "Point");
    return checked(GEOSGeom_createPoint_r(context, sequence_of(&v, 1)), "Point");
}

GeosGeometryPtr geos_multipoint(const std::vector<Vertex>& points)
{
    std::vector<GeosGeometryPtr> members;
    members.reserve(points.size());
    // Empty points are left out, so three points with one empty give two members, and a list of
    // empty points gives an empty multipoint.
    for (const Vertex& v : points)
        if (!v.is_empty())
            members.push_back(geos_point(v));
    return geos_collection(GEOS_MULTIPOINT, std::move(members));
}

GeosGeometryPtr geos_line(const PathData& path)
{
    const GEOSContextHandle_t context = geos_context();
    // GEOS refuses a line of one vertex, so that case becomes an empty line along with the case of
    // none.
    if (path.vertices.size() < 2)
        return checked(GEOSGeom_createEmptyLineString_r(context), "LineString");
    return checked(GEOSGeom_createLineString_r(context, sequence_of(path.vertices.data(), path.vertices.size())),
                   "LineString");
}

GeosGeometryPtr geos_ring(const PathData& ring)
{
    const GEOSContextHandle_t context = geos_context();
    std::vector<Vertex> closed;
    const std::vector<Vertex>* vertices = &ring.vertices;
    // The vertices are copied only when the ring has to be closed; otherwise the pointer stays on
    // the caller's own run.
    if (!ring.is_closed() && !ring.vertices.empty()) {
        closed = ring.vertices;
        closed.push_back(closed.front());
        vertices = &closed;
    }
    // The closing vertex counts here. A, B, C closes to four vertices and passes; A, B closes to
    // three and becomes an empty ring.
    if (vertices->size() < 4) {
        GEOSCoordSequence* none = GEOSCoordSeq_create_r(context, 0, 2);
        return checked(GEOSGeom_createLinearRing_r(context, none), "LinearRing");
    }
    return checked(GEOSGeom_createLinearRing_r(context, sequence_of(vertices->data(), vertices->size())), "LinearRing");
}

GeosGeometryPtr geos_polygon(const PathData& straight_ring)
{
    if (straight_ring.vertices.empty())
        return checked(GEOSGeom_createEmptyPolygon_r(geos_context()), "Polygon");
    GeosGeometryPtr shell = geos_ring(straight_ring);
    return checked(GEOSGeom_createPolygon_r(geos_context(), shell.release(), nullptr, 0), "Polygon");
}

// Groups {0, 2} and {1} make two polygons: ring 0 with ring 2 as its hole, and ring 1 without
// holes. A group must hold at least its exterior ring, as front() is read unchecked.
GeosGeometryPtr geos_polygons(const std::vector<const PathData*>& straight_rings,
                              const std::vector<std::vector<std::size_t>>& groups)
{
    const GEOSContextHandle_t context = geos_context();
    std::vector<GeosGeometryPtr> polygons;
    for (const auto& group : groups) {
        GeosGeometryPtr shell = geos_ring(*straight_rings[group.front()]);
        std::vector<GeosGeometryPtr> holes;
        for (std::size_t i = 1; i < group.size(); ++i)
            holes.push_back(geos_ring(*straight_rings[group[i]]));
        // Holes are released only after all of them have been built; if one raises, the earlier
        // ones still have owners that free them.
        std::vector<GEOSGeometry*> raw_holes;
        for (auto& hole : holes)
            raw_holes.push_back(hole.release());
        GEOSGeometry* polygon = GEOSGeom_createPolygon_r(context, shell.release(), raw_holes.data(),
                                                         static_cast<unsigned>(raw_holes.size()));
        polygons.push_back(checked(polygon, "Polygon"));
    }
    if (polygons.empty())
        return checked(GEOSGeom_createEmptyPolygon_r(context), "Polygon");
    // A single polygon is returned as it is, not as a multipolygon of one member.
    if (polygons.size() == 1)
        return std::move(polygons.front());
    return geos_collection(GEOS_MULTIPOLYGON, std::move(polygons));
}

GeosGeometryPtr geos_collection(int geos_type, std::vector<GeosGeometryPtr> members)
{
    const GEOSContextHandle_t context = geos_context();
    if (members.empty())
        return checked(GEOSGeom_createEmptyCollection_r(context, geos_type), "Collection");
    std::vector<GEOSGeometry*> raw;
    // With the room reserved, push_back cannot fail on allocation and lose a member that was just
    // released. GEOS takes over the members but not this array.
    raw.reserve(members.size());
    for (auto& member : members)
        raw.push_back(member.release());
    return checked(GEOSGeom_createCollection_r(context, geos_type, raw.data(), static_cast<unsigned>(raw.size())),
                   "Collection");
}

PathData path_from_sequence(const GEOSCoordSequence* sequence)
{
    const GEOSContextHandle_t context = geos_context();
    unsigned int size = 0;
    GEOSCoordSeq_getSize_r(context, sequence, &size);
    PathData path;
    path.vertices.resize(size);
    // Taking front() of an empty vector is undefined, hence the test. The sequence still belongs
    // to its geometry.
    if (size > 0)
        GEOSCoordSeq_copyToBuffer_r(context, sequence, &path.vertices.front().x, 1, 1);
    return path;
}

void collect_points(const GEOSGeometry* geometry, std::vector<Vertex>& out)
{
    collect(geometry, 0, &out, nullptr, nullptr);
}

void collect_paths(const GEOSGeometry* geometry, std::vector<PathData>& out)
{
    collect(geometry, 1, nullptr, &out, nullptr);
}

void collect_rings(const GEOSGeometry* geometry, std::vector<PathData>& out)
{
    collect(geometry, 2, nullptr, nullptr, &out);
}

// The requested type decides which members survive: a result of a line and a stray point, asked
// for as a polyline, keeps the line alone. With no member of that kind the new geometry has no
// coordinates.
IGeometryPtr geometry_from_geos(const GEOSGeometry* geometry, esriGeometryType type, GeometryBase& traits)
{
    const bool keep_z = traits.ZAware();
    auto clear_z = [keep_z](std::vector<Vertex>& vertices) {
        if (!keep_z)
            for (Vertex& v : vertices)
                v.z = no_value;
    };
    switch (type) {
    case esriGeometryPoint: {
        std::vector<Vertex> points;
        collect_points(geometry, points);
        clear_z(points);
        auto point = com::make<::Point>();
        point->copy_traits_from(traits);
        // A point holds one location, so the first point is used and further ones are ignored.
        if (!points.empty())
            point->set_vertex(points.front());
        point->set_known_simple();
        return IGeometryPtr(point.get());
    }
    case esriGeometryMultipoint: {
        std::vector<Vertex> points;
        collect_points(geometry, points);
        clear_z(points);
        auto multipoint = com::make<::Multipoint>();
        multipoint->copy_traits_from(traits);
        multipoint->set_points(std::move(points));
        multipoint->set_known_simple();
        return IGeometryPtr(multipoint.get());
    }
    case esriGeometryPolyline: {
        std::vector<PathData> paths;
        collect_paths(geometry, paths);
        for (auto& path : paths)
            clear_z(path.vertices);
        auto polyline = com::make<::Polyline>();
        polyline->copy_traits_from(traits);
        polyline->set_parts(std::move(paths));
        polyline->set_known_simple();
        return IGeometryPtr(polyline.get());
    }
    // Any type other than the three above is treated as a polygon; polygon_of_rings clears Z
    // itself, so clear_z is not called here.
    default: {
        std::vector<PathData> rings;
        collect_rings(geometry, rings);
        return polygon_of_rings(std::move(rings), traits);
    }
    }
}

IGeometryPtr polygon_from_geos_parts(std::vector<GeosGeometryPtr> parts, GeometryBase& traits)
{
    std::vector<PathData> rings;
    for (GeosGeometryPtr& part : parts) {
        collect_rings(part.get(), rings);
        // The rings are copies, so the part can go at once, and the coordinates of all parts are
        // not held twice.
        part.reset();
    }
    return polygon_of_rings(std::move(rings), traits);
}

// These are true dimensions, not esriGeometryDimension codes, where a point has code 1. Rings and
// envelopes count by the area they enclose.
int topological_dimension(esriGeometryType type)
{
    switch (type) {
    case esriGeometryPoint:
    case esriGeometryMultipoint: return 0;
    case esriGeometryPolyline:
    case esriGeometryPath:
    case esriGeometryLine:
    case esriGeometryCircularArc:
    case esriGeometryEllipticArc:
    case esriGeometryBezier3Curve: return 1;
    case esriGeometryPolygon:
    case esriGeometryRing:
    case esriGeometryEnvelope: return 2;
    default: return -1;
    }
}

}  // namespace geometry
