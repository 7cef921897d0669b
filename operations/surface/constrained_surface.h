#pragma once
// A surface made of triangles: a constrained Delaunay triangulation of
// points and lines that carry heights, where no triangle crosses a line.
// Heights between the vertices come from the plane of the triangle that
// holds the point.
#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "operations/surface/plane_vertex.h"
#include "operations/surface/surface_triangle.h"

namespace velkor {

class ConstrainedSurface {
public:
    ConstrainedSurface();
    ~ConstrainedSurface();
    ConstrainedSurface(const ConstrainedSurface&) = delete;
    ConstrainedSurface& operator=(const ConstrainedSurface&) = delete;

    // A vertex with height z; a vertex already at that place takes z.
    void insert_point(const PlaneVertex& point, double z);
    // The vertices of a line, each with height z, joined by constraint edges
    // (consecutive equal vertices add none). Where the line crosses an
    // earlier one the new crossing vertex takes z too.
    void insert_chain(std::span<const PlaneVertex> vertices, double z);

    std::size_t vertex_count() const;
    // True once three vertices do not lie on one line: only then are there
    // triangles to interpolate in.
    bool has_area() const;

    // The height at (x, y), or NaN outside the triangles. The search starts
    // at the triangle of the previous call, so neighbouring points are
    // found quickly.
    double height_at(double x, double y);

    // Every triangle, each with its corners' heights; none without area.
    std::vector<SurfaceTriangle> triangles() const;

private:
    struct Triangulation;
    std::unique_ptr<Triangulation> triangulation_;
};

}  // namespace velkor
