/*
 * Stores the tree as a map from id to node, in which each child knows its parent's id and each
 * parent lists its children. Both public add functions go through add_node, which checks the
 * parent before anything is changed.
 */
#include "config/option_layout.h"

#include <stdexcept>

namespace velkor::config {

option_layout::option_layout()
{
    nodes_.emplace(root, layout_node{});
}

unsigned option_layout::add_group(std::wstring label, std::wstring info, unsigned parent)
{
    return add_node({nullptr, parent, {}, std::move(label), std::move(info)});
}

unsigned option_layout::add_property(PropertyBase* property, unsigned parent)
{
    if (!property)
        throw std::invalid_argument("a property node needs a property");
    return add_node({property, parent, {}, {}, {}});
}

unsigned option_layout::add_node(layout_node node)
{
    const auto parent = nodes_.find(node.parent);
    if (parent == nodes_.end() || parent->second.property)
        throw std::invalid_argument("option layout parent " + std::to_string(node.parent) +
                                    " is neither the root nor a group");
    // The id is drawn only after the check, so a refused node leaves no gap in the numbering.
    const unsigned id = next_id_++;
    parent->second.children.push_back(id);
    nodes_.emplace(id, std::move(node));
    return id;
}

}  // namespace velkor::config
