#include "operations/shape/box_tree.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

constexpr std::size_t node_size = 16;

double centre_x(const Box& box)
{
    return box.min_x / 2 + box.max_x / 2;
}

double centre_y(const Box& box)
{
    return box.min_y / 2 + box.max_y / 2;
}

Box cover(const Box* first, const Box* last)
{
    Box result = *first;
    for (const Box* box = first + 1; box != last; ++box) {
        result.min_x = std::min(result.min_x, box->min_x);
        result.min_y = std::min(result.min_y, box->min_y);
        result.max_x = std::max(result.max_x, box->max_x);
        result.max_y = std::max(result.max_y, box->max_y);
    }
    return result;
}

}  // namespace

BoxTree::BoxTree(const std::vector<Box>& boxes)
{
    items_.resize(boxes.size());
    std::iota(items_.begin(), items_.end(), 0u);
    // Vertical slices by centre X, each sorted by centre Y, so that runs of
    // node_size neighbours share a node.
    std::sort(items_.begin(), items_.end(),
              [&](std::uint32_t a, std::uint32_t b) { return centre_x(boxes[a]) < centre_x(boxes[b]); });
    const std::size_t nodes = (boxes.size() + node_size - 1) / node_size;
    const auto slices = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(nodes))));
    const std::size_t slice_size = std::max<std::size_t>(1, slices) * node_size;
    for (std::size_t start = 0; start < items_.size(); start += slice_size) {
        const auto end = items_.begin() + static_cast<std::ptrdiff_t>(std::min(items_.size(), start + slice_size));
        std::sort(items_.begin() + static_cast<std::ptrdiff_t>(start), end,
                  [&](std::uint32_t a, std::uint32_t b) { return centre_y(boxes[a]) < centre_y(boxes[b]); });
    }

    std::vector<Box> level(items_.size());
    for (std::size_t i = 0; i < items_.size(); ++i)
        level[i] = boxes[items_[i]];
    levels_.push_back(std::move(level));
    while (levels_.back().size() > 1) {
        const std::vector<Box>& below = levels_.back();
        std::vector<Box> above;
        above.reserve((below.size() + node_size - 1) / node_size);
        for (std::size_t start = 0; start < below.size(); start += node_size)
            above.push_back(cover(below.data() + start, below.data() + std::min(below.size(), start + node_size)));
        levels_.push_back(std::move(above));
    }
}

void BoxTree::query(const Box& box, std::vector<std::uint32_t>& items) const
{
    if (items_.empty() || !levels_.back().front().intersects(box))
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
        if (node.level == 0) {
            items.push_back(items_[node.index]);
            continue;
        }
        const std::vector<Box>& below = levels_[node.level - 1];
        const std::size_t first = node.index * node_size;
        const std::size_t last = std::min(below.size(), first + node_size);
        for (std::size_t child = first; child < last; ++child)
            if (below[child].intersects(box))
                pending.push_back({node.level - 1, child});
    }
}
