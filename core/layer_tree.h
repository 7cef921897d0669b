#pragma once
// The nesting of a map's layers as a tree of integer ids, so that a chosen
// subset of layers keeps its group structure and can be walked from the root.
#include <map>
#include <vector>

#include "platform/carto/ilayer.h"

namespace velkor {

class LayerTree {
public:
    struct Node {
        ILayerPtr layer;  // null for the root
        int id = 0;
        int parent_id = -1;
        std::vector<int> children;  // in the order they were added
    };

    static constexpr int root_id = 0;

    LayerTree();

    // Drops every node but a new root; ids start again at 1.
    void rebuild();

    const Node* find(int id) const;
    const std::vector<int>& root_children() const;
    const Node* find_by_layer(ILayer* layer) const;
    // The first node, in id order, whose group layer directly holds the layer.
    const Node* find_parent(ILayer* layer) const;

    // Adds the layer under the parent (a layer already held keeps its node);
    // with `recursive`, a group layer's missing sublayers follow, depth first.
    // Raises velkor::exception when the parent is not in the tree.
    const Node& add(ILayer* layer, int parent_id, bool recursive);
    // Adds the layer under the node of its group layer, else under the root.
    const Node& find_or_add(ILayer* layer, bool recursive);

    // The node's layer and the layers of all its ancestors are visible.
    bool is_visible(int id) const;

    // Removes group nodes left without a leaf below them; the root stays.
    void prune_empty_groups();

    // Nodes in increasing id order, which is the order of insertion.
    const std::map<int, Node>& nodes() const { return nodes_; }

private:
    Node* find_node(int id);
    bool prune(int id);

    int next_id_ = 1;
    std::map<int, Node> nodes_;
};

}  // namespace velkor
