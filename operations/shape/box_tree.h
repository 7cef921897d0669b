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

// A box in single precision, rounded outward so that it holds the box it was
// made from: half the room of a Box, for trees that only filter.
struct CompactBox {
    float min_x;
    float min_y;
    float max_x;
    float max_y;

    static CompactBox around(const Box& box);

    // True whenever the box it was made from meets `other`, and for boxes
    // within the rounding of it.
    bool intersects(const Box& other) const
    {
        return min_x <= other.max_x && other.min_x <= max_x && min_y <= other.max_y && other.min_y <= max_y;
    }
    bool intersects(const CompactBox& other) const
    {
        return min_x <= other.max_x && other.min_x <= max_x && min_y <= other.max_y && other.min_y <= max_y;
    }
};

template <class Item>
class BasicBoxTree {
public:
    // Item i is boxes[i].
    explicit BasicBoxTree(std::vector<Item> boxes);

    // Appends the items whose boxes intersect `box`, in no particular order.
    void query(const Box& box, std::vector<std::uint32_t>& items) const;

private:
    // levels_[0] holds the items' boxes in packed order, each level above
    // one box per run of node_size boxes of the level below.
    std::vector<std::vector<Item>> levels_;
    std::vector<std::uint32_t> items_;  // the item of each box of level 0
};

// Finds exactly the boxes that meet the query.
using BoxTree = BasicBoxTree<Box>;
// Finds every box that meets the query and perhaps some that come within
// rounding of it, the query's own rounding too: a filter that an exact test
// must follow.
using CompactBoxTree = BasicBoxTree<CompactBox>;
