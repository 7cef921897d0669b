#pragma once
// The boundaries of all the polygons that a neighbour search can find, read
// once at the start of a run and kept as plain coordinates with a box tree,
// so that each polygon's neighbours are found without a new search of the
// input. Past a limit the coordinates go to a scratch file: in memory stay
// a small record per polygon and a tree of compact boxes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "operations/shape/boundary_lines.h"
#include "operations/shape/boundary_store.h"

class Multipart2SinglepartConverter;

class NeighbourBoundaries {
public:
    // Reads the input under the same rule as NeighbourSearch (selection and
    // the converter's where clause); each boundary as polygon_boundary
    // gives it. Up to `memory_limit` bytes of coordinates stay in memory.
    NeighbourBoundaries(Multipart2SinglepartConverter& converter, bool simplify_boundaries,
                        std::size_t memory_limit = default_memory_limit);
    ~NeighbourBoundaries();
    NeighbourBoundaries(const NeighbourBoundaries&) = delete;
    NeighbourBoundaries& operator=(const NeighbourBoundaries&) = delete;

    // About 9,000 squares' boundaries: small layers need no scratch file,
    // and the buffer's growth costs little.
    static constexpr std::size_t default_memory_limit = std::size_t{1} << 20;

    struct Neighbour {
        long long id;
        BoundaryLines lines;
    };

    // The polygons other than `polygon_id` whose boxes meet `box`, by
    // ascending object id. False when one of them has curved segments.
    bool near(const Box& box, long long polygon_id, std::vector<Neighbour>& found);

    // The boundary of the polygon with this id; none when it was not read
    // or has curved segments.
    std::optional<BoundaryLines> find(long long polygon_id) const;

private:
    struct Polygon {
        long long id;
        std::uint64_t place : 62;  // BoundaryStore::Place
        std::uint64_t curved : 1;
        std::uint64_t simple : 1;  // see BoundaryLines::simple
    };

    BoundaryStore store_;
    std::vector<Polygon> polygons_;  // by ascending id; the tree's items
    std::unique_ptr<CompactBoxTree> tree_;
    std::vector<std::uint32_t> hits_;  // reused by near()
};
