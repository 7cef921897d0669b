#pragma once
// Packs boxes into the levels of an R-tree at once (sort-tile-recursive),
// instead of inserting them one by one.
#include <cstdint>
#include <vector>

namespace gdb {

// One entry of an R-tree node: a row id (leaves) or a child node (above),
// with its box in the single precision an R-tree stores.
struct RtreeCell {
    std::int64_t id = 0;
    float min_x = 0, max_x = 0, min_y = 0, max_y = 0;
};

// The nodes of one level, their cells one after another: node i holds the
// cells from node_ends[i - 1] (0 for the first) up to node_ends[i].
struct RtreeLevel {
    std::vector<RtreeCell> cells;
    std::vector<std::size_t> node_ends;
    std::size_t node_count() const { return node_ends.size(); }
};

struct PackedRtree {
    // levels[0] holds the leaves, levels.back() the root alone. A cell above
    // the leaves names its child by its index in the level below.
    std::vector<RtreeLevel> levels;
};

// At most max_cells cells a node; no boxes give one empty root. The boxes
// become the leaves' cells in place, so packing holds no second copy of them.
PackedRtree pack_rtree(std::vector<RtreeCell> boxes, std::size_t max_cells);

// The order of cells across a level's slices (by the centres' x) and along
// a slice (by y). Ties go by id, so the tree does not depend on how the
// cells were sorted. Twice the centres give the same order.
struct RtreeBeforeInX {
    bool operator()(const RtreeCell& a, const RtreeCell& b) const
    {
        const double ca = double(a.min_x) + double(a.max_x), cb = double(b.min_x) + double(b.max_x);
        return ca < cb || (ca == cb && a.id < b.id);
    }
};
struct RtreeBeforeInY {
    bool operator()(const RtreeCell& a, const RtreeCell& b) const
    {
        const double ca = double(a.min_y) + double(a.max_y), cb = double(b.min_y) + double(b.max_y);
        return ca < cb || (ca == cb && a.id < b.id);
    }
};

// Cells a level of `cells` cells takes into each slice, and the nodes it
// makes of them.
std::size_t rtree_slice_cells(std::size_t cells, std::size_t max_cells);
std::size_t rtree_level_nodes(std::size_t cells, std::size_t max_cells);

// The smallest cell holding every cell of [first, last), with this id.
RtreeCell rtree_bounds(const RtreeCell* first, const RtreeCell* last, std::int64_t id);

// The box of a row as an R-tree stores it: widened to the nearest floats
// outside the double box, as SQLite rounds them.
RtreeCell rtree_cell(std::int64_t id, double min_x, double max_x, double min_y, double max_y);

}  // namespace gdb
