#pragma once
// Which points are neighbours in the Delaunay triangulation of a point set:
// the points whose Voronoi cells share an edge, found in O(n log n).
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "operations/surface/plane_vertex.h"

namespace velkor {

class DelaunayNeighbours {
public:
    // Points at one place share a vertex; the first of them stands for it.
    explicit DelaunayNeighbours(std::span<const PlaneVertex> points);

    // The points (by index) joined to point i's vertex by a triangulation
    // edge, one per neighbouring vertex.
    std::span<const std::uint32_t> neighbours(std::size_t i) const
    {
        const std::uint32_t vertex = vertex_of_point_[i];
        return {adjacent_.data() + offsets_[vertex], adjacent_.data() + offsets_[vertex + 1]};
    }

private:
    std::vector<std::uint32_t> vertex_of_point_;
    // Compressed adjacency: neighbours of vertex v are
    // adjacent_[offsets_[v] .. offsets_[v + 1]).
    std::vector<std::uint32_t> offsets_;
    std::vector<std::uint32_t> adjacent_;
};

}  // namespace velkor
