#pragma once
// Puts a vector in a new order in place, so that a layer's worth of items is
// not held twice while it is reordered.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// After it, items[i] is what items[order[i]] was; order holds every index
// once.
template <class Item>
void permute(std::vector<Item>& items, const std::vector<std::uint32_t>& order)
{
    std::vector<bool> placed(items.size(), false);
    for (std::size_t start = 0; start < items.size(); ++start) {
        if (placed[start])
            continue;
        Item first = std::move(items[start]);
        std::size_t at = start;
        for (std::size_t from = order[at]; from != start; from = order[at]) {
            items[at] = std::move(items[from]);
            placed[at] = true;
            at = from;
        }
        items[at] = std::move(first);
        placed[at] = true;
    }
}
