/*
 * Keeps layers as nodes in a map keyed by id. Each node names its parent and lists its children,
 * so both links must change together. Adding first looks the layer up by pointer, which keeps it
 * to one node, and pruning works from the deepest groups up to the root.
 */
#include "core/layer_tree.h"

#include <algorithm>

#include "core/exception.h"
#include "core/layer_utils.h"
#include "core/resource_text.h"
#include "res/string_ids.h"

namespace velkor {

LayerTree::LayerTree()
{
    rebuild();
}

void LayerTree::rebuild()
{
    nodes_.clear();
    nodes_.emplace(root_id, Node{nullptr, root_id, -1, {}});
    next_id_ = 1;
}

const LayerTree::Node* LayerTree::find(int id) const
{
    const auto found = nodes_.find(id);
    return found == nodes_.end() ? nullptr : &found->second;
}

LayerTree::Node* LayerTree::find_node(int id)
{
    const auto found = nodes_.find(id);
    return found == nodes_.end() ? nullptr : &found->second;
}

const std::vector<int>& LayerTree::root_children() const
{
    return nodes_.at(root_id).children;
}

const LayerTree::Node* LayerTree::find_by_layer(ILayer* layer) const
{
    if (!layer)
        return nullptr;
    for (const auto& [id, node] : nodes_) {
        if (node.layer.get() == layer)
            return &node;
    }
    return nullptr;
}

// Asks the group layers themselves for their sublayers, so it finds a parent even for a layer that
// has no node yet; the group must have one.
const LayerTree::Node* LayerTree::find_parent(ILayer* layer) const
{
    for (const auto& [id, node] : nodes_) {
        if (!utils::is_group_layer(node.layer))
            continue;
        ICompositeLayerPtr group{node.layer};
        const long count = group->Count();
        for (long i = 0; i < count; ++i) {
            if (group->Layer(i).get() == layer)
                return &node;
        }
    }
    return nullptr;
}

const LayerTree::Node& LayerTree::add(ILayer* layer, int parent_id, bool recursive)
{
    int id = 0;
    // A layer already held keeps its id and place, and parent_id is not looked at.
    if (const Node* held = find_by_layer(layer)) {
        id = held->id;
    } else {
        Node* parent = find_node(parent_id);
        if (!parent)
            throw velkor::exception(load_string(res::str::parent_not_found));
        id = next_id_++;
        // Inserting into a std::map leaves the parent pointer valid, which the push_back below
        // relies on.
        nodes_.emplace(id, Node{ILayerPtr(layer), id, parent_id, {}});
        if (std::find(parent->children.begin(), parent->children.end(), id) != parent->children.end())
            throw velkor::exception(load_string(res::str::duplicated_child_id));
        parent->children.push_back(id);
    }
    // Runs for a held group as well, picking up sublayers that have no node yet. In a fresh tree,
    // a group of two plain layers gets id 1 and the layers get 2 and 3.
    if (recursive && utils::is_group_layer(layer)) {
        ICompositeLayerPtr group{layer};
        const long count = group->Count();
        for (long i = 0; i < count; ++i) {
            if (ILayerPtr sublayer = group->Layer(i))
                add(sublayer, id, true);
        }
    }
    return nodes_.at(id);
}

const LayerTree::Node& LayerTree::find_or_add(ILayer* layer, bool recursive)
{
    if (const Node* held = find_by_layer(layer))
        return *held;
    const Node* parent = find_parent(layer);
    return add(layer, parent ? parent->id : root_id, recursive);
}

bool LayerTree::is_visible(int id) const
{
    if (id == root_id)
        return true;
    const Node* node = find(id);
    if (!node)
        return false;
    return node->layer->Visible() && is_visible(node->parent_id);
}

void LayerTree::prune_empty_groups()
{
    prune(root_id);
}

// True means the node has no children left and may go. The caller erases it, since the id must
// leave the parent's list too.
bool LayerTree::prune(int id)
{
    Node* node = find_node(id);
    if (!node)
        return false;
    if (id != root_id && !utils::is_group_layer(node->layer))
        return false;
    auto& children = node->children;
    for (auto child = children.begin(); child != children.end();) {
        if (prune(*child)) {
            // The map entry goes first, while child still points at the id.
            nodes_.erase(*child);
            child = children.erase(child);
        } else {
            ++child;
        }
    }
    return children.empty();
}

}  // namespace velkor
