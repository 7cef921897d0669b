#pragma once
// Where a configuration puts its option items: the option-tree widget
// implements this, so the settings model stays free of any window code.
#include <string>

namespace velkor::config {

class PropertyBase;

class option_tree_builder {
public:
    // Ids of the tree's items; 0 means "no parent", the top level.
    using item_id = unsigned;
    static constexpr item_id top_level = 0;

    // A plain item with a label and an info text; returns its id.
    virtual item_id insert_item(item_id parent, const std::wstring& label, const std::wstring& info) = 0;
    // The editor item(s) of the property (its kind through
    // PropertyBase::accept); returns the control id of the item whose change
    // notifications concern the property.
    virtual int insert_property(item_id parent, PropertyBase& property) = 0;
    virtual void expand_all_items() = 0;

protected:
    ~option_tree_builder() = default;
};

}  // namespace velkor::config
