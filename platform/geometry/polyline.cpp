/*
 * Holds a shape as open or closed paths, hands it to GEOS as lines, and simplifies it.
 * Simplification first drops repeated vertices and paths too short to be lines, then returns early
 * if the coordinates or GEOS show that nothing crosses. Otherwise GEOS splits the lines and the
 * pieces replace the paths.
 */
#include "platform/geometry/polyline.h"

#include "platform/geometry/geos_conversion.h"
#include "platform/geometry/path.h"
#include "platform/geometry/quick_validity.h"

com::ptr<geometry::PartGeometryBase> Polyline::make_part()
{
    return com::make<Path>();
}

geometry::GeosGeometryPtr Polyline::make_geos()
{
    // Taken once from the bounds of the whole shape, so that its curved paths are all straightened
    // to the same tolerance.
    const double deviation = has_curves() ? geometry::default_deviation(bounds()) : 0.0;
    std::vector<geometry::GeosGeometryPtr> lines;
    lines.reserve(part_count());
    for (std::size_t i = 0; i < part_count(); ++i) {
        if (part(i).vertices.size() < 2)
            continue;
        lines.push_back(part(i).has_curves() ? geometry::geos_line(part(i).straightened(deviation))
                                             : geometry::geos_line(part(i)));
    }
    // One usable path becomes a plain line string; several, or none at all, become a multi-line
    // string.
    if (lines.size() == 1)
        return std::move(lines.front());
    return geometry::geos_collection(GEOS_MULTILINESTRING, std::move(lines));
}

IGeometryPtr Polyline::Boundary()
{
    const auto ends = geometry::checked(GEOSBoundary_r(geometry::geos_context(), geos()), "Boundary");
    return geometry::geometry_from_geos(ends.get(), esriGeometryMultipoint, *this);
}

void Polyline::simplify_in_place()
{
    bool needs_cleanup = false;
    for (std::size_t i = 0; i < part_count() && !needs_cleanup; ++i)
        needs_cleanup = part(i).vertices.size() < 2 || part(i).has_repeated_vertices();
    if (needs_cleanup) {
        std::vector<geometry::PathData> paths;
        for (std::size_t i = 0; i < part_count(); ++i) {
            geometry::PathData path = part(i);
            path.drop_repeated_vertices();
            if (path.vertices.size() >= 2)
                paths.push_back(std::move(path));
        }
        set_parts(std::move(paths));
    }
    // Lines that cross themselves or each other are split where they do;
    // lines proven simple on their coordinates skip GEOS's test.
    std::vector<const geometry::PathData*> parts;
    parts.reserve(part_count());
    for (std::size_t i = 0; i < part_count(); ++i)
        parts.push_back(&part(i));
    if (geometry::provably_simple_lines(parts))
        return;
    const GEOSContextHandle_t context = geometry::geos_context();
    if (geometry::checked_predicate(GEOSisSimple_r(context, geos()), "Simplify"))
        return;
    // Two straight paths that cross once in their middles come back as four pieces. Curves come
    // back as straight segments, since make_geos straightens them.
    const auto noded = geometry::checked(GEOSNode_r(context, geos()), "Simplify");
    std::vector<geometry::PathData> pieces;
    geometry::collect_paths(noded.get(), pieces);
    if (!ZAware())
        for (auto& piece : pieces)
            for (auto& v : piece.vertices)
                v.z = geometry::no_value;
    set_parts(std::move(pieces));
}
