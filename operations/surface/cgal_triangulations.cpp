// Every use of CGAL in the surface operations, compiled in this one unit:
// CGAL's headers are heavy, and the classes stay free of them.
#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Spatial_sort_traits_adapter_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>
#include <CGAL/property_map.h>
#include <CGAL/spatial_sort.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "operations/surface/constrained_surface.h"
#include "operations/surface/delaunay_neighbours.h"
#include "operations/surface/surface_triangle.h"

namespace velkor {
namespace {

// Cartesian doubles with exact predicates: crossing constraints are split at
// a new vertex instead of being refused.
using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Point = Kernel::Point_2;

// The height that vertices made by the triangulation itself (at crossings
// of constraints) receive: that of the line being inserted. Set only while
// one insertion runs, on this thread.
thread_local double current_z = 0.0;

class CurrentZScope {
public:
    explicit CurrentZScope(double z) : saved_(current_z) { current_z = z; }
    ~CurrentZScope() { current_z = saved_; }
    CurrentZScope(const CurrentZScope&) = delete;
    CurrentZScope& operator=(const CurrentZScope&) = delete;

private:
    double saved_;
};

// CGAL's vertex plus a height.
template <class Traits, class Base = CGAL::Triangulation_vertex_base_2<Traits>>
class Extended_triangulation_vertex_base_2 : public Base {
public:
    using Face_handle = typename Base::Face_handle;
    using Point = typename Base::Point;

    template <class Tds2>
    struct Rebind_TDS {
        using Base2 = typename Base::template Rebind_TDS<Tds2>::Other;
        using Other = Extended_triangulation_vertex_base_2<Traits, Base2>;
    };

    Extended_triangulation_vertex_base_2() : Base(), z(current_z) {}
    explicit Extended_triangulation_vertex_base_2(const Point& p) : Base(p), z(current_z) {}
    Extended_triangulation_vertex_base_2(const Point& p, Face_handle f) : Base(p, f), z(current_z) {}
    explicit Extended_triangulation_vertex_base_2(Face_handle f) : Base(f), z(current_z) {}

    double z;
};

using SurfaceTds = CGAL::Triangulation_data_structure_2<Extended_triangulation_vertex_base_2<Kernel>,
                                                        CGAL::Constrained_triangulation_face_base_2<Kernel>>;
using SurfaceTriangulation = CGAL::Constrained_Delaunay_triangulation_2<Kernel, SurfaceTds, CGAL::Exact_predicates_tag>;

using SiteTds =
    CGAL::Triangulation_data_structure_2<CGAL::Triangulation_vertex_base_with_info_2<std::uint32_t, Kernel>>;
using SiteTriangulation = CGAL::Delaunay_triangulation_2<Kernel, SiteTds>;

constexpr std::uint32_t no_vertex = std::numeric_limits<std::uint32_t>::max();

}  // namespace

// Vertices and lines wait until the surface is first read, then go in
// together: the points along a space-filling curve, then the lines as
// constraints between their vertices, in the order they came. Inserting the
// vertices of long lines one after the other, each line's edges forced in
// at once, costs ten times as many flips.
struct ConstrainedSurface::Triangulation {
    struct PendingChain {
        std::size_t first;
        std::size_t end;
        double z;
    };

    SurfaceTriangulation cdt;
    SurfaceTriangulation::Face_handle hint;
    std::vector<Point> points;
    std::vector<double> heights;
    std::vector<PendingChain> chains;

    void insert_pending();
};

void ConstrainedSurface::Triangulation::insert_pending()
{
    if (points.empty())
        return;
    std::vector<std::size_t> order(points.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    using SortTraits = CGAL::Spatial_sort_traits_adapter_2<Kernel, CGAL::Pointer_property_map<Point>::type>;
    CGAL::spatial_sort(order.begin(), order.end(), SortTraits(CGAL::make_property_map(points)));

    std::vector<SurfaceTriangulation::Vertex_handle> vertex_of(points.size());
    for (std::size_t i : order) {
        vertex_of[i] = cdt.insert(points[i], hint);
        hint = vertex_of[i]->face();
    }
    // In the order they came, so that the last vertex at a place gives it
    // its height.
    for (std::size_t i = 0; i < points.size(); ++i)
        vertex_of[i]->z = heights[i];
    for (const PendingChain& chain : chains) {
        CurrentZScope scope(chain.z);
        for (std::size_t i = chain.first + 1; i < chain.end; ++i)
            if (vertex_of[i - 1] != vertex_of[i])
                cdt.insert_constraint(vertex_of[i - 1], vertex_of[i]);
    }
    points.clear();
    heights.clear();
    chains.clear();
}

ConstrainedSurface::ConstrainedSurface() : triangulation_(std::make_unique<Triangulation>()) {}
ConstrainedSurface::~ConstrainedSurface() = default;

void ConstrainedSurface::insert_point(const PlaneVertex& point, double z)
{
    triangulation_->points.emplace_back(point.x, point.y);
    triangulation_->heights.push_back(z);
}

void ConstrainedSurface::insert_chain(std::span<const PlaneVertex> vertices, double z)
{
    auto& t = *triangulation_;
    const std::size_t first = t.points.size();
    for (const PlaneVertex& point : vertices) {
        t.points.emplace_back(point.x, point.y);
        t.heights.push_back(z);
    }
    t.chains.push_back({first, t.points.size(), z});
}

// The const readers insert what waits: the surface they describe is the
// same either way.
std::size_t ConstrainedSurface::vertex_count() const
{
    triangulation_->insert_pending();
    return triangulation_->cdt.number_of_vertices();
}

bool ConstrainedSurface::has_area() const
{
    triangulation_->insert_pending();
    return triangulation_->cdt.dimension() == 2;
}

namespace {

SurfaceTriangle triangle_of(SurfaceTriangulation::Face_handle face)
{
    SurfaceTriangle triangle;
    for (int i = 0; i < 3; ++i) {
        const auto vertex = face->vertex(i);
        triangle.corner[i] = {vertex->point().x(), vertex->point().y()};
        triangle.z[i] = vertex->z;
    }
    return triangle;
}

}  // namespace

double ConstrainedSurface::height_at(double x, double y)
{
    auto& t = *triangulation_;
    t.insert_pending();
    if (t.cdt.dimension() < 2)
        return std::numeric_limits<double>::quiet_NaN();
    const auto face = t.cdt.locate(Point(x, y), t.hint);
    t.hint = face;
    if (t.cdt.is_infinite(face))
        return std::numeric_limits<double>::quiet_NaN();
    return triangle_of(face).height_at(x, y);
}

std::vector<SurfaceTriangle> ConstrainedSurface::triangles() const
{
    auto& t = *triangulation_;
    t.insert_pending();
    std::vector<SurfaceTriangle> result;
    if (t.cdt.dimension() < 2)
        return result;
    result.reserve(t.cdt.number_of_faces());
    for (auto face = t.cdt.finite_faces_begin(); face != t.cdt.finite_faces_end(); ++face)
        result.push_back(triangle_of(face));
    return result;
}

DelaunayNeighbours::DelaunayNeighbours(std::span<const PlaneVertex> points) : vertex_of_point_(points.size(), no_vertex)
{
    std::vector<Point> cgal_points;
    cgal_points.reserve(points.size());
    for (const PlaneVertex& p : points)
        cgal_points.emplace_back(p.x, p.y);

    // Inserting along a space-filling curve keeps every walk short.
    std::vector<std::size_t> order(points.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    using SortTraits = CGAL::Spatial_sort_traits_adapter_2<Kernel, CGAL::Pointer_property_map<Point>::type>;
    CGAL::spatial_sort(order.begin(), order.end(), SortTraits(CGAL::make_property_map(cgal_points)));

    SiteTriangulation dt;
    SiteTriangulation::Face_handle hint;
    std::vector<SiteTriangulation::Vertex_handle> vertex_of(points.size());
    std::uint32_t vertex_count = 0;
    for (std::size_t i : order) {
        const auto vertex = dt.insert(cgal_points[i], hint);
        vertex_of[i] = vertex;
        hint = vertex->face();
    }
    // Number the vertices; the lowest point index at a vertex stands for it.
    for (auto v = dt.finite_vertices_begin(); v != dt.finite_vertices_end(); ++v)
        v->info() = no_vertex;
    std::vector<std::uint32_t> representative;
    for (std::uint32_t i = 0; i < points.size(); ++i) {
        auto& info = vertex_of[i]->info();
        if (info == no_vertex) {
            info = vertex_count++;
            representative.push_back(i);
        }
        vertex_of_point_[i] = info;
    }

    offsets_.assign(vertex_count + 1, 0);
    for (auto e = dt.finite_edges_begin(); e != dt.finite_edges_end(); ++e) {
        const auto& [face, index] = *e;
        ++offsets_[face->vertex(dt.cw(index))->info() + 1];
        ++offsets_[face->vertex(dt.ccw(index))->info() + 1];
    }
    std::partial_sum(offsets_.begin(), offsets_.end(), offsets_.begin());
    adjacent_.resize(offsets_.back());
    std::vector<std::uint32_t> filled(offsets_.begin(), offsets_.end() - 1);
    for (auto e = dt.finite_edges_begin(); e != dt.finite_edges_end(); ++e) {
        const auto& [face, index] = *e;
        const std::uint32_t a = face->vertex(dt.cw(index))->info();
        const std::uint32_t b = face->vertex(dt.ccw(index))->info();
        adjacent_[filled[a]++] = representative[b];
        adjacent_[filled[b]++] = representative[a];
    }
}

}  // namespace velkor
