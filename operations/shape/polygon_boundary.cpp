#include "operations/shape/polygon_boundary.h"

#include <span>

#include "operations/shape/boundary_lines.h"
#include "operations/shape_utils.h"
#include "platform/geometry/geometry_base.h"
#include "platform/geometry/interfaces.h"

IGeometryPtr polygon_boundary(IGeometry* polygon, bool simplify_boundary, bool* simple)
{
    utils::simplify_geometry(polygon, true);
    IGeometryPtr boundary = ITopologicalOperatorPtr(polygon)->Boundary();
    if (simple)
        *simple = false;
    if (!simplify_boundary)
        return boundary;
    // Simplification gives the lines new parts (repeated points dropped,
    // lines split where they meet) unless it finds them simple as they are.
    // The lines' own counter, without their parts', grows with every new
    // set of parts.
    geometry::GeometryBase& lines = geometry::implementation_of(boundary.get(), L"boundary");
    const std::uint64_t version = lines.GeometryBase::version();
    utils::simplify_geometry(boundary.get(), true);
    if (simple)
        *simple = lines.GeometryBase::version() == version && ITopologicalOperatorPtr(boundary)->IsKnownSimple();
    return boundary;
}

bool append_boundary_lines(IGeometry* boundary, std::size_t first_point, std::vector<XY>& points,
                           std::vector<std::uint32_t>& path_ends)
{
    // Through the geometry's own vertex runs: a cast to the polyline class
    // costs more than copying a small polygon's points.
    geometry::GeometryBase& lines = geometry::implementation_of(boundary, L"boundary");
    if (lines.has_curves())
        return false;
    lines.visit_vertices([&](std::span<geometry::Vertex> path) {
        for (const geometry::Vertex& v : path)
            points.push_back({v.x, v.y});
        path_ends.push_back(static_cast<std::uint32_t>(points.size() - first_point));
    });
    return true;
}

bool has_z_or_m(IGeometry* shape)
{
    IZAwarePtr z = shape;
    IMAwarePtr m = shape;
    return (z && z->ZAware()) || (m && m->MAware());
}
