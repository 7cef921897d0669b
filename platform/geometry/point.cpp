/*
 * Keeps a point's location in a single vertex. The setters write the vertex first and then call
 * modified(), so that whatever was derived from the old coordinates can be told to be out of date.
 * Bounds and the GEOS form are made from the current vertex when asked for.
 */
#include "platform/geometry/point.h"

#include <cmath>

#include "platform/geometry/geometry_error.h"
#include "platform/geometry/geos_conversion.h"

void Point::SetEmpty()
{
    vertex_ = geometry::Vertex{};
    modified();
}

bool Point::IsEqual(IClone* other)
{
    auto* that = dynamic_cast<Point*>(other);
    if (!that)
        return false;
    // NaN never equals itself, so without the second test a point with a NaN ordinate would differ
    // from its own clone.
    auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    const geometry::Vertex& a = vertex_;
    const geometry::Vertex& b = that->vertex_;
    return same_traits(*that) && same(a.x, b.x) && same(a.y, b.y) && same(a.z, b.z) && same(a.m, b.m);
}

void Point::put_X(double x)
{
    vertex_.x = x;
    modified();
}

void Point::put_Y(double y)
{
    vertex_.y = y;
    modified();
}

void Point::put_Z(double z)
{
    vertex_.z = z;
    modified();
}

void Point::put_M(double m)
{
    vertex_.m = m;
    modified();
}

void Point::PutCoords(double x, double y)
{
    vertex_.x = x;
    vertex_.y = y;
    modified();
}

void Point::QueryCoords(double* x, double* y)
{
    geometry::require(x, L"x");
    geometry::require(y, L"y");
    *x = vertex_.x;
    *y = vertex_.y;
}

geometry::Bounds Point::bounds()
{
    geometry::Bounds result;
    result.add(vertex_);
    return result;
}

void Point::visit_vertices(const std::function<void(std::span<geometry::Vertex>)>& visit)
{
    // An empty point shows no vertex, so the callback is not run at all.
    if (!vertex_.is_empty())
        visit(std::span<geometry::Vertex>(&vertex_, 1));
}

void Point::assign_contents(geometry::GeometryBase& source)
{
    auto& point = geometry::implementation_as<Point>(&source, L"source point");
    // The spatial traits come along with the coordinates.
    copy_traits_from(point);
    set_vertex(point.vertex_);
}

void Point::set_vertex(const geometry::Vertex& v)
{
    vertex_ = v;
    modified();
}

geometry::GeosGeometryPtr Point::make_geos()
{
    return geometry::geos_point(vertex_);
}
