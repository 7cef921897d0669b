/*
 * Builds an area from noded lines by the even-odd rule. The lines are polygonized into faces, each
 * face is linked to the one whose hole it fills, and the faces at even depth are kept and
 * dissolved into one geometry. The lines must be noded beforehand, as polygonizing does not split
 * them where they cross.
 */
#include "platform/geometry/face_area.h"

#include <algorithm>
#include <array>
#include <map>
#include <vector>

#include "platform/geometry/geos_context.h"
#include "platform/geometry/geos_conversion.h"

namespace geometry {
namespace {

using Extent = std::array<double, 4>;

Extent extent_of(GEOSContextHandle_t context, const GEOSGeometry* shape)
{
    Extent e{};
    GEOSGeom_getExtent_r(context, shape, &e[0], &e[1], &e[2], &e[3]);
    return e;
}

struct Face {
    // Borrowed from the polygonized collection, which has to outlive the faces.
    const GEOSGeometry* polygon;
    double extent_area;
    // The face whose hole this face fills; none: -1.
    std::ptrdiff_t parent = -1;
};

}  // namespace

GeosGeometryPtr area_of_noded_lines(const GEOSGeom_t* noded, const char* operation)
{
    const GEOSContextHandle_t context = geos_context();
    const GEOSGeometry* lines[] = {noded};
    const GeosGeometryPtr polygons = checked(GEOSPolygonize_r(context, lines, 1), operation);
    const int count = GEOSGetNumGeometries_r(context, polygons.get());
    // A single face has no other around it and is kept as it is. It is cloned because the
    // collection owns it.
    if (count <= 1)
        return count == 1 ? checked(GEOSGeom_clone_r(context, GEOSGetGeometryN_r(context, polygons.get(), 0)), operation)
                          : checked(GEOSGeom_createEmptyCollection_r(context, GEOS_GEOMETRYCOLLECTION), operation);

    std::vector<Face> faces;
    faces.reserve(static_cast<std::size_t>(count));
    std::map<Extent, std::vector<std::size_t>> by_shell_extent;
    for (int i = 0; i < count; ++i) {
        const GEOSGeometry* polygon = GEOSGetGeometryN_r(context, polygons.get(), i);
        const Extent e = extent_of(context, polygon);
        by_shell_extent[e].push_back(faces.size());
        faces.push_back({polygon, (e[2] - e[0]) * (e[3] - e[1])});
    }
    // A hole and the face that fills it are made of the same edges, so they
    // have the same extent; ties are told apart by equality.
    for (std::size_t i = 0; i < faces.size(); ++i) {
        for (int h = 0, holes = GEOSGetNumInteriorRings_r(context, faces[i].polygon); h < holes; ++h) {
            const GEOSGeometry* hole = GEOSGetInteriorRingN_r(context, faces[i].polygon, h);
            const auto found = by_shell_extent.find(extent_of(context, hole));
            if (found == by_shell_extent.end())
                continue;
            for (const std::size_t j : found->second) {
                Face& filling = faces[j];
                // A face gets one parent at most, and it cannot fill a hole of a face with a
                // smaller extent than its own.
                if (j == i || filling.parent >= 0 || filling.extent_area > faces[i].extent_area)
                    continue;
                // Compares the rings as shapes, so a different start vertex or direction does not
                // matter.
                if (checked_predicate(GEOSEquals_r(context, GEOSGetExteriorRing_r(context, filling.polygon), hole),
                                      operation)) {
                    filling.parent = static_cast<std::ptrdiff_t>(i);
                    break;
                }
            }
        }
    }

    std::vector<GeosGeometryPtr> kept;
    for (const Face& face : faces) {
        std::size_t depth = 0;
        // The depth limit ends the walk even if the parent links were to form a loop.
        for (std::ptrdiff_t p = face.parent; p >= 0 && depth <= faces.size(); p = faces[static_cast<std::size_t>(p)].parent)
            ++depth;
        // Of three nested squares, the outer has depth 0 and is kept, the middle has 1 and is
        // dropped as a hole, and the inner has 2 and is kept.
        if (depth % 2 == 0)
            kept.push_back(checked(GEOSGeom_clone_r(context, face.polygon), operation));
    }
    const GeosGeometryPtr coverage = geos_collection(GEOS_MULTIPOLYGON, std::move(kept));
    // Faces of one noding meet edge to edge; should GEOS find otherwise,
    // the general union gives the same area.
    if (GEOSGeometry* dissolved = GEOSCoverageUnion_r(context, coverage.get()))
        return GeosGeometryPtr(dissolved);
    return checked(GEOSUnaryUnion_r(context, coverage.get()), operation);
}

}  // namespace geometry
