#pragma once
// An option tree that only records what a configuration put into it.
#include <map>
#include <string>
#include <vector>

#include "config/option_tree_builder.h"
#include "config/property_base.h"

namespace velkor::config::test {

// Writes the tree as lines, two blanks of indent per level: items by label
// (and info when it differs), properties as [name].
class recording_tree : public option_tree_builder {
public:
    item_id insert_item(item_id parent, const std::wstring& label, const std::wstring& info) override
    {
        const item_id id = next_item_++;
        depth_[id] = parent == top_level ? 0 : depth_.at(parent) + 1;
        lines.push_back(std::wstring(2 * depth_[id], L' ') + label + (info == label ? L"" : L" | " + info));
        return id;
    }
    int insert_property(item_id parent, PropertyBase& property) override
    {
        lines.push_back(std::wstring(2 * (depth_.at(parent) + 1), L' ') + L"[" + property.name() + L"]");
        return next_control_++;
    }
    void expand_all_items() override { expanded = true; }

    std::vector<std::wstring> lines;
    bool expanded = false;

private:
    item_id next_item_ = 1;
    int next_control_ = 500;
    std::map<item_id, int> depth_;
};

}  // namespace velkor::config::test
