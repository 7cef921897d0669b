#pragma once
// A static R-tree over axis-aligned boxes, packed once (sort-tile-recursive)
// and then only queried: the boxes of a whole layer in a few flat arrays.
#include <cstdint>
#include <vector>

struct Box {
    double min_x;
    double min_y;
    double max_x;
    double max_y;

    bool intersects(const Box& other) const
    {
        return min_x <= other.max_x && other.min_x <= max_x && min_y <= other.max_y && other.min_y <= max_y;
    }
};

class BoxTree {
public:
    // Item i is boxes[i].
    explicit BoxTree(const std::vector<Box>& boxes);

    // Appends the items whose boxes intersect `box`, in no particular order.
    void query(const Box& box, std::vector<std::uint32_t>& items) const;

private:
    // levels_[0] holds the items' boxes in packed order, each level above
    // one box per run of node_size boxes of the level below.
    std::vector<std::vector<Box>> levels_;
    std::vector<std::uint32_t> items_;  // the item of each box of level 0
};
