/*
 * Keeps a per-thread chain of vertex limits and checks shapes against the innermost one. Each
 * ShapeVertexBound links to the scope it was made in and puts that one back when it ends, so
 * scopes must end in reverse order on the thread that made them. check_stored_shape_cost reads the
 * chain's head and compares it with the count.
 */
#include "platform/geodatabase/shape_vertex_bound.h"

#include <ogr_geometry.h>

#include <algorithm>
#include <utility>

#include "platform/geodatabase/errors.h"

namespace gdb {

namespace {

thread_local ShapeVertexBound* innermost_bound = nullptr;

std::size_t curve_vertex_count(const OGRCurve& curve)
{
    // Members are counted one by one, so a point where two of them meet counts twice: members of 3
    // and 2 points give 5.
    if (wkbFlatten(curve.getGeometryType()) == wkbCompoundCurve) {
        std::size_t count = 0;
        for (const OGRCurve* member : *curve.toCompoundCurve())
            count += curve_vertex_count(*member);
        return count;
    }
    return static_cast<std::size_t>(std::max(curve.getNumPoints(), 0));
}

}  // namespace

ShapeVertexBound::ShapeVertexBound(std::size_t most_vertices, std::wstring setting)
    : most_vertices_(most_vertices), setting_(std::move(setting)), outer_(innermost_bound)
{
    innermost_bound = this;
}

ShapeVertexBound::~ShapeVertexBound()
{
    innermost_bound = outer_;
}

const ShapeVertexBound* ShapeVertexBound::current() noexcept
{
    return innermost_bound;
}

std::size_t stored_vertex_count(const OGRGeometry& shape)
{
    // Leaving here for an empty shape also ensures that a polygon further down has an exterior
    // ring to dereference.
    if (shape.IsEmpty())
        return 0;
    const OGRwkbGeometryType type = wkbFlatten(shape.getGeometryType());
    if (type == wkbPoint)
        return 1;
    if (OGR_GT_IsCurve(type))
        return curve_vertex_count(*shape.toCurve());
    if (OGR_GT_IsSubClassOf(type, wkbCurvePolygon)) {
        const OGRCurvePolygon& polygon = *shape.toCurvePolygon();
        std::size_t count = curve_vertex_count(*polygon.getExteriorRingCurve());
        for (int i = 0; i < polygon.getNumInteriorRings(); ++i)
            count += curve_vertex_count(*polygon.getInteriorRingCurve(i));
        return count;
    }
    std::size_t count = 0;
    if (OGR_GT_IsSubClassOf(type, wkbGeometryCollection)) {
        for (const OGRGeometry* member : *shape.toGeometryCollection())
            count += stored_vertex_count(*member);
    } else if (OGR_GT_IsSubClassOf(type, wkbPolyhedralSurface)) {
        for (const OGRGeometry* member : *shape.toPolyhedralSurface())
            count += stored_vertex_count(*member);
    }
    return count;
}

void check_stored_shape_cost(const OGRGeometry& shape, GIntBig id, const std::wstring& layer)
{
    // Without a scope the shape is not even counted.
    const ShapeVertexBound* bound = ShapeVertexBound::current();
    if (!bound)
        return;
    const std::size_t vertices = stored_vertex_count(shape);
    // The limit itself is allowed: with 1000, a shape of 1000 vertices passes and one of 1001
    // raises.
    if (vertices <= bound->most_vertices())
        return;
    raise(E_FAIL, L"Feature " + std::to_wstring(id) + L" of '" + layer + L"' has " + std::to_wstring(vertices) +
                      L" vertices, more than the " + std::to_wstring(bound->most_vertices()) + L" that the setting " +
                      bound->setting() + L" allows for one shape.");
}

}  // namespace gdb
