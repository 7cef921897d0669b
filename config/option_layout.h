#pragma once
// How a configuration arranges its properties for an option tree: a tree of
// group and property nodes below a root, numbered in creation order.
#include <map>
#include <string>
#include <vector>

namespace velkor::config {

class PropertyBase;

struct layout_node {
    // The property shown by the node; null for a group and for the root.
    PropertyBase* property = nullptr;
    unsigned parent = 0;
    // In insertion order.
    std::vector<unsigned> children;
    std::wstring label;
    std::wstring info;
};

class option_layout {
public:
    static constexpr unsigned root = 0;

    option_layout();

    // New nodes under `parent`, which must be the root or a group; they get
    // the ids 1, 2, 3, ... in creation order. A bad parent throws
    // std::invalid_argument.
    unsigned add_group(std::wstring label, std::wstring info, unsigned parent = root);
    unsigned add_property(PropertyBase* property, unsigned parent = root);

    // Throws std::out_of_range for an id that names no node.
    const layout_node& node(unsigned id) const { return nodes_.at(id); }
    const std::map<unsigned, layout_node>& nodes() const { return nodes_; }

private:
    unsigned add_node(layout_node node);

    unsigned next_id_ = 1;
    std::map<unsigned, layout_node> nodes_;
};

}  // namespace velkor::config
