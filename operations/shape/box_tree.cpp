/*
 * Builds a packed tree over boxes and finds those that meet a query box. The constructor orders
 * the items so that near ones lie together, then stacks levels of covering boxes until one root is
 * left. No links are stored: the children of node i are the boxes from i * node_size on in the
 * level below, so constructor and query must share that arithmetic. The query goes down from the
 * root with its own stack and translates the level 0 positions it reaches back to item numbers
 * through items_.
 */
#include "operations/shape/box_tree.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "operations/shape/permute.h"

namespace {

constexpr std::size_t node_size = 16;

// The nearest floats at or below and at or above `value`.
float float_below(double value)
{
    // Converting a double beyond the float range is undefined, so both ends are handled before the
    // cast. The largest float is still at or below such a value; on the negative side only minus
    // infinity is.
    if (value > std::numeric_limits<float>::max())
        return std::numeric_limits<float>::max();
    if (value < std::numeric_limits<float>::lowest())
        return -std::numeric_limits<float>::infinity();
    // The cast may round up: 0.1 becomes about 0.1000000015, so the next float down, about
    // 0.0999999940, is taken instead.
    const auto rounded = static_cast<float>(value);
    return static_cast<double>(rounded) > value ? std::nextafter(rounded, -std::numeric_limits<float>::infinity())
                                                : rounded;
}

float float_above(double value)
{
    // Negation is exact, so rounding the mirrored value down rounds this one up.
    return -float_below(-value);
}

template <class Item>
double centre_x(const Item& box)
{
    // Halving before adding keeps the sum of two very large coordinates from overflowing.
    return double{box.min_x} / 2 + double{box.max_x} / 2;
}

template <class Item>
double centre_y(const Item& box)
{
    return double{box.min_y} / 2 + double{box.max_y} / 2;
}

template <class Item>
Item cover(const Item* first, const Item* last)
{
    // Starts from the first box, so the range must not be empty.
    Item result = *first;
    for (const Item* box = first + 1; box != last; ++box) {
        result.min_x = std::min(result.min_x, box->min_x);
        result.min_y = std::min(result.min_y, box->min_y);
        result.max_x = std::max(result.max_x, box->max_x);
        result.max_y = std::max(result.max_y, box->max_y);
    }
    return result;
}

// The query in the items' own form, so that nodes are compared without
// conversions; a compact query is rounded outward like the items.
const Box& query_form(const Box& box, const Box*)
{
    return box;
}

// The pointer only selects the overload by item type and is not read.
CompactBox query_form(const Box& box, const CompactBox*)
{
    return CompactBox::around(box);
}

}  // namespace

CompactBox CompactBox::around(const Box& box)
{
    return {float_below(box.min_x), float_below(box.min_y), float_above(box.max_x), float_above(box.max_y)};
}

template <class Item>
BasicBoxTree<Item>::BasicBoxTree(std::vector<Item> boxes)
{
    items_.resize(boxes.size());
    std::iota(items_.begin(), items_.end(), 0u);
    // Vertical slices by centre X, each sorted by centre Y, so that runs of
    // node_size neighbours share a node.
    std::sort(items_.begin(), items_.end(),
              [&](std::uint32_t a, std::uint32_t b) { return centre_x(boxes[a]) < centre_x(boxes[b]); });
    // For 1000 boxes: 63 nodes, 8 slices of 128 items, the last one with 104, and then levels of
    // 1000, 63, 4 and 1 boxes.
    const std::size_t nodes = (boxes.size() + node_size - 1) / node_size;
    const auto slices = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(nodes))));
    const std::size_t slice_size = std::max<std::size_t>(1, slices) * node_size;
    for (std::size_t start = 0; start < items_.size(); start += slice_size) {
        const auto end = items_.begin() + static_cast<std::ptrdiff_t>(std::min(items_.size(), start + slice_size));
        std::sort(items_.begin() + static_cast<std::ptrdiff_t>(start), end,
                  [&](std::uint32_t a, std::uint32_t b) { return centre_y(boxes[a]) < centre_y(boxes[b]); });
    }

    // The sorts above look boxes up by item number, so the boxes may be reordered only after them.
    permute(boxes, items_);
    levels_.push_back(std::move(boxes));
    // An empty input leaves one empty level and a single box is its own root; neither enters the
    // loop.
    while (levels_.back().size() > 1) {
        const std::vector<Item>& below = levels_.back();
        std::vector<Item> above;
        above.reserve((below.size() + node_size - 1) / node_size);
        for (std::size_t start = 0; start < below.size(); start += node_size)
            above.push_back(cover(below.data() + start, below.data() + std::min(below.size(), start + node_size)));
        // May reallocate levels_ and leave the reference below dangling, so it comes last in the
        // pass.
        levels_.push_back(std::move(above));
    }
}

template <class Item>
void BasicBoxTree<Item>::query(const Box& box, std::vector<std::uint32_t>& items) const
{
    // Binds to the caller's box, or keeps the rounded temporary alive for the whole query.
    const auto& wanted = query_form(box, static_cast<const Item*>(nullptr));
    // The empty test must come first, as an empty tree has no front box. A node is tested before
    // it is pushed, and this is the root's test.
    if (items_.empty() || !levels_.back().front().intersects(wanted))
        return;
    struct Node {
        std::size_t level;
        std::size_t index;
    };
    // Nodes whose boxes meet `box`; at most node_size per level wait here.
    std::vector<Node> pending;
    pending.reserve(node_size * levels_.size());
    pending.push_back({levels_.size() - 1, 0});
    while (!pending.empty()) {
        const Node node = pending.back();
        pending.pop_back();
        // Level 0 boxes were tested when pushed, so the item is a hit without another look.
        if (node.level == 0) {
            items.push_back(items_[node.index]);
            continue;
        }
        const std::vector<Item>& below = levels_[node.level - 1];
        // Node 3 covers boxes 48 to 63 of the level below; the last node of a level may have
        // fewer.
        const std::size_t first = node.index * node_size;
        const std::size_t last = std::min(below.size(), first + node_size);
        for (std::size_t child = first; child < last; ++child)
            if (below[child].intersects(wanted))
                pending.push_back({node.level - 1, child});
    }
}

// The member templates are defined in this file only, so each item type in use must be
// instantiated here; a new one also needs its own query_form.
template class BasicBoxTree<Box>;
template class BasicBoxTree<CompactBox>;
