/*
 * Steps through the vertices of a geometry by part and vertex index, fetching the runs anew on
 * each call, so the position is kept as two numbers and checked against the current sizes.
 */
#include "platform/geometry/enum_vertex.h"

#include <vector>

#include "platform/geometry/geometry_error.h"
#include "platform/geometry/point.h"
#include "platform/geometry/segment_base.h"

namespace geometry {

namespace {

// The spans are used after the visit ends, so the runs handed out must outlive it.
std::vector<std::span<Vertex>> runs_of(GeometryBase& geometry)
{
    std::vector<std::span<Vertex>> runs;
    geometry.visit_vertices([&](std::span<Vertex> run) { runs.push_back(run); });
    return runs;
}

}  // namespace

EnumVertex::EnumVertex(GeometryBase& geometry) : geometry_(&geometry) {}

IPointPtr EnumVertex::Next(long* partIndex, long* vertexIndex)
{
    const auto runs = runs_of(*geometry_);
    long part = started_ ? part_ : 0;
    long vertex = started_ ? vertex_ + 1 : 0;
    // Moves past finished and empty parts: with runs of 2, 0 and 3 vertices, (0,1) is followed by
    // (2,0).
    while (part < static_cast<long>(runs.size()) && vertex >= static_cast<long>(runs[part].size())) {
        ++part;
        vertex = 0;
    }
    started_ = true;
    // Stored even past the last part, so that current() then finds no vertex and put_Z fails.
    part_ = part;
    vertex_ = vertex;
    if (part >= static_cast<long>(runs.size()))
        return nullptr;
    if (partIndex)
        *partIndex = part;
    if (vertexIndex)
        *vertexIndex = vertex;
    auto point = com::make<::Point>();
    put_vertex(point, runs[part][vertex], *geometry_);
    return point;
}

void EnumVertex::Reset()
{
    started_ = false;
    part_ = 0;
    vertex_ = -1;
}

void EnumVertex::put_Z(double z)
{
    Vertex* v = current();
    if (!v)
        raise(E_FAIL, L"There is no current vertex to change.");
    v->z = z;
    geometry_->touch();
}

Vertex* EnumVertex::current()
{
    if (!started_)
        return nullptr;
    auto runs = runs_of(*geometry_);
    if (part_ >= static_cast<long>(runs.size()) || vertex_ < 0 || vertex_ >= static_cast<long>(runs[part_].size()))
        return nullptr;
    return &runs[part_][vertex_];
}

}  // namespace geometry
