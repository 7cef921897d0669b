#pragma once
// The boundaries of all the polygons that a neighbour search can find, read
// once at the start of a run and kept as plain coordinates with a box tree,
// so that each polygon's neighbours are found without a new search of the
// input.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "operations/shape/boundary_lines.h"

class Multipart2SinglepartConverter;

class NeighbourBoundaries {
public:
    // Reads the input under the same rule as NeighbourSearch (selection and
    // the converter's where clause); each boundary as polygon_boundary
    // gives it.
    NeighbourBoundaries(Multipart2SinglepartConverter& converter, bool simplify_boundaries);
    ~NeighbourBoundaries();
    NeighbourBoundaries(const NeighbourBoundaries&) = delete;
    NeighbourBoundaries& operator=(const NeighbourBoundaries&) = delete;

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
        Box box;
        std::uint32_t first_point;
        std::uint32_t point_count;
        std::uint32_t first_path;
        std::uint32_t path_count;
        bool curved;
        bool simple;  // see BoundaryLines::simple
    };
    BoundaryLines lines(const Polygon& polygon) const;

    std::vector<Polygon> polygons_;  // by ascending id; the tree's items
    std::vector<XY> points_;
    std::vector<std::uint32_t> path_ends_;
    std::unique_ptr<BoxTree> tree_;
    std::vector<std::uint32_t> hits_;  // reused by near()
};
