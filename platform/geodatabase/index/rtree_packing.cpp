/*
 * Builds an R-tree from the leaves up by sorting. Each level sorts its cells by x into slices and
 * each slice by y, then cuts the slices into nodes; the bounds of these nodes are the cells of the
 * next level, until one node is left. The sizing functions work out the same cuts from the cell
 * count alone, so a caller can number nodes before they exist; a change to the cuts in
 * pack_level() has to be made there too.
 */
#include "platform/geodatabase/index/rtree_packing.h"

#include <algorithm>
#include <cmath>

namespace gdb {
namespace {

// SQLite's own factors for moving a float one step past a double.
constexpr double round_towards = 1.0 - 1.0 / 8388608.0;
constexpr double round_away = 1.0 + 1.0 / 8388608.0;

float rounded_down(double d)
{
    float f = static_cast<float>(d);
    // The sign picks the factor, since a negative number goes down by growing in magnitude. For
    // 0.1 the nearest float is about 0.1000000015, too high, so the product is taken instead and
    // gives about 0.09999999.
    if (f > d)
        f = static_cast<float>(d * (d < 0 ? round_away : round_towards));
    return f;
}

float rounded_up(double d)
{
    float f = static_cast<float>(d);
    if (f < d)
        f = static_cast<float>(d * (d < 0 ? round_towards : round_away));
    return f;
}

// One level of nodes over the cells: vertical slices by x, runs by y. The
// cells are sorted into their nodes' order where they are.
RtreeLevel pack_level(std::vector<RtreeCell> cells, std::size_t max_cells)
{
    const std::size_t n = cells.size();
    const std::size_t per_slice = rtree_slice_cells(n, max_cells);
    std::sort(cells.begin(), cells.end(), RtreeBeforeInX{});
    RtreeLevel level;
    level.node_ends.reserve(rtree_level_nodes(n, max_cells));
    for (std::size_t start = 0; start < n; start += per_slice) {
        const std::size_t last = std::min(n, start + per_slice);
        std::sort(cells.begin() + static_cast<std::ptrdiff_t>(start), cells.begin() + static_cast<std::ptrdiff_t>(last),
                  RtreeBeforeInY{});
        for (std::size_t run = start; run < last;) {
            run += std::min(max_cells, last - run);
            level.node_ends.push_back(run);
        }
    }
    level.cells = std::move(cells);
    return level;
}

}  // namespace

// With 1000 cells and 50 a node there are 20 nodes; the root of 20 rounds up to 5, so a slice
// takes 5 nodes, or 250 cells.
std::size_t rtree_slice_cells(std::size_t cells, std::size_t max_cells)
{
    const std::size_t nodes = (cells + max_cells - 1) / max_cells;
    const auto slices = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(nodes))));
    // At least one slice, so that no cells still give a width above zero, by which
    // rtree_level_nodes() divides.
    return std::max<std::size_t>(slices, 1) * max_cells;
}

std::size_t rtree_level_nodes(std::size_t cells, std::size_t max_cells)
{
    const std::size_t per_slice = rtree_slice_cells(cells, max_cells);
    const std::size_t rest = cells % per_slice;
    // Full slices hold whole nodes, so only the last slice can end in a part-filled one: 1030
    // cells at 50 a node make four slices of 5 nodes and one node for the remaining 30.
    return cells / per_slice * (per_slice / max_cells) + (rest + max_cells - 1) / max_cells;
}

// The range must hold at least one cell, as the first is read before the loop.
RtreeCell rtree_bounds(const RtreeCell* first, const RtreeCell* last, std::int64_t id)
{
    RtreeCell b = *first;
    b.id = id;
    for (const RtreeCell* c = first; c != last; ++c) {
        b.min_x = std::min(b.min_x, c->min_x);
        b.max_x = std::max(b.max_x, c->max_x);
        b.min_y = std::min(b.min_y, c->min_y);
        b.max_y = std::max(b.max_y, c->max_y);
    }
    return b;
}

RtreeCell rtree_cell(std::int64_t id, double min_x, double max_x, double min_y, double max_y)
{
    return RtreeCell{id, rounded_down(min_x), rounded_up(max_x), rounded_down(min_y), rounded_up(max_y)};
}

PackedRtree pack_rtree(std::vector<RtreeCell> boxes, std::size_t max_cells)
{
    PackedRtree tree;
    // With one cell a node, each level would have as many nodes as the one below and the loop
    // would never reach a root.
    max_cells = std::max<std::size_t>(max_cells, 2);
    // One node is both leaf and root here, its cells left in the order given. This also covers no
    // boxes, for which pack_level() would make no node at all.
    if (boxes.size() <= max_cells) {
        const std::size_t count = boxes.size();
        tree.levels.push_back(RtreeLevel{std::move(boxes), {count}});
        return tree;
    }
    std::vector<RtreeCell> cells = std::move(boxes);
    for (;;) {
        tree.levels.push_back(pack_level(std::move(cells), max_cells));
        const RtreeLevel& level = tree.levels.back();
        if (level.node_count() == 1)
            break;
        // The vector was moved into the level, so it is cleared to a known state before it is
        // filled again.
        cells.clear();
        cells.reserve(level.node_count());
        std::size_t begin = 0;
        for (std::size_t i = 0; i < level.node_count(); ++i) {
            const std::size_t end = level.node_ends[i];
            cells.push_back(
                rtree_bounds(level.cells.data() + begin, level.cells.data() + end, static_cast<std::int64_t>(i)));
            begin = end;
        }
    }
    return tree;
}

}  // namespace gdb
