/*
 * Keeps a list of vertices and serves it as points, as parts and as input for the GEOS operators.
 * Points handed out are new objects built from a vertex, so the list changes only through the
 * methods here or through the span given to a visitor. The methods that change the list themselves
 * finish with modified(), directly or by way of set_points or AddPoint.
 */
#include "platform/geometry/multipoint.h"

#include <cmath>
#include <set>
#include <utility>

#include "platform/geometry/enum_vertex.h"
#include "platform/geometry/geometry_error.h"
#include "platform/geometry/geos_conversion.h"
#include "platform/geometry/part_geometry_base.h"
#include "platform/geometry/point.h"
#include "platform/geometry/segment_base.h"

using geometry::Vertex;

void Multipoint::SetEmpty()
{
    points_.clear();
    modified();
}

// Compares position by position, so the same points in another order are not equal. A null or a
// different class fails the cast and gives false.
bool Multipoint::IsEqual(IClone* other)
{
    auto* that = dynamic_cast<Multipoint*>(other);
    if (!that || !same_traits(*that) || that->points_.size() != points_.size())
        return false;
    // NaN differs from itself under ==, so without the second test two points that both hold NaN
    // in z or m would never match.
    auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    for (std::size_t i = 0; i < points_.size(); ++i) {
        const Vertex& a = points_[i];
        const Vertex& b = that->points_[i];
        if (!same(a.x, b.x) || !same(a.y, b.y) || !same(a.z, b.z) || !same(a.m, b.m))
            return false;
    }
    return true;
}

IPointPtr Multipoint::Point(long index)
{
    if (index < 0 || index >= PointCount())
        geometry::raise(E_INVALIDARG, L"The point index is out of range.");
    auto point = com::make<::Point>();
    geometry::put_vertex(point, points_[index], *this);
    return point;
}

void Multipoint::AddPoint(IPoint* point)
{
    points_.push_back(geometry::vertex_of(point));
    modified();
}

// vertices_of returns a separate vector, so a multipoint can be added to itself without the loop
// reading a list that is growing.
void Multipoint::AddPointCollection(IPointCollection* points)
{
    geometry::require(points, L"point collection");
    for (const Vertex& v : geometry::vertices_of(points))
        points_.push_back(v);
    modified();
}

IEnumVertexPtr Multipoint::EnumVertices()
{
    return com::make<geometry::EnumVertex>(*this);
}

IGeometryPtr Multipoint::Geometry(long index)
{
    return Point(index);
}

void Multipoint::AddGeometry(IGeometry* part)
{
    geometry::require(part, L"part");
    // The conversion gives null when the part does not offer IPoint, which is how other geometries
    // are told apart.
    IPointPtr point(part);
    if (!point)
        geometry::raise(E_INVALIDARG, L"Only points can be parts of a multipoint.");
    AddPoint(point);
}

geometry::Bounds Multipoint::bounds()
{
    geometry::Bounds result;
    for (const Vertex& v : points_)
        result.add(v);
    return result;
}

// Visitors get one run with all points and may write to it; modified() is not called here. Without
// points the visitor is not called at all.
void Multipoint::visit_vertices(const std::function<void(std::span<Vertex>)>& visit)
{
    if (!points_.empty())
        visit(points_);
}

// The source must be a Multipoint. Its points are copied into the by-value parameter of set_points
// before the old list goes.
void Multipoint::assign_contents(geometry::GeometryBase& source)
{
    auto& multipoint = geometry::implementation_as<Multipoint>(&source, L"source multipoint");
    copy_traits_from(multipoint);
    set_points(multipoint.points_);
}

void Multipoint::set_points(std::vector<Vertex> points)
{
    points_ = std::move(points);
    modified();
}

geometry::GeosGeometryPtr Multipoint::make_geos()
{
    return geometry::geos_multipoint(points_);
}

void Multipoint::simplify_in_place()
{
    // The first of the points at one place stays.
    std::set<std::pair<double, double>> seen;
    // (1,1) with z 5, (2,2), (1,1) with z 9 becomes the first two: z and m play no part in the
    // comparison. Empty vertices go as well.
    std::vector<Vertex> kept;
    kept.reserve(points_.size());
    for (const Vertex& v : points_)
        if (!v.is_empty() && seen.emplace(v.x, v.y).second)
            kept.push_back(v);
    // Equal sizes mean nothing was dropped, so an already simple multipoint is not marked as
    // modified.
    if (kept.size() != points_.size())
        set_points(std::move(kept));
}
