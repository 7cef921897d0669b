#pragma once
// The settings of one component: an ordered list of properties, each bound to
// a named value under the component's registry key, and their arrangement in
// groups for an option tree. Created at the defaults; load() overlays what
// the registry holds; validate_and_save() writes only a valid whole.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "config/option_layout.h"
#include "config/property_base.h"

namespace velkor::config {

class option_tree_builder;

class ConfigBase {
public:
    ConfigBase(const ConfigBase&) = delete;
    ConfigBase& operator=(const ConfigBase&) = delete;
    // Virtual so that owners may delete any configuration through this base.
    virtual ~ConfigBase();

    virtual int help_id() const = 0;
    // The string-table text of name_id(); "" when name_id() is 0.
    virtual std::wstring display_name() const;
    virtual std::wstring module_display_name() const;
    // A top item named after the component, then the groups and properties
    // in insertion order; every property records its item's control id.
    virtual void build_option_tree(option_tree_builder& tree);
    // An option item changed: `read_item` takes the new state into the first
    // property (in list order) whose control id matches and returns whether
    // the value changed, which marks the configuration modified. False when
    // no property has that control id.
    virtual bool on_option_item_changed(int control_id, const std::function<bool(PropertyBase&)>& read_item);
    // Reads every property from the component's key; a missing key or value
    // keeps the current value, silently.
    virtual void load();
    // Writes every property, creating the key; failures are silent.
    virtual void save() const;
    // The registry path below HKEY_CURRENT_USER, ending with "\".
    virtual std::wstring key_path() const;
    // "<label>: <message>" of the first property that reports a problem; ""
    // when every value can be stored.
    virtual std::wstring validate() const;
    virtual int name_id() const = 0;

    // Takes ownership; adds a property node under `parent` (the root by
    // default) and returns its node id.
    unsigned add_property(std::unique_ptr<PropertyBase> property, unsigned parent = option_layout::root);
    unsigned add_group(const std::wstring& label, const std::wstring& info, unsigned parent = option_layout::root);
    // Saves and clears the modified flag when validate() finds nothing;
    // returns its message either way.
    std::wstring validate_and_save();

    bool is_modified() const { return modified_; }
    // Unique within the process; the first object gets 1000.
    int serial() const { return serial_; }

    const std::vector<std::unique_ptr<PropertyBase>>& properties() const { return properties_; }
    const option_layout& layout() const { return layout_; }

protected:
    ConfigBase();

    // Registers a property under `parent` and returns it.
    template <class P>
    P* add(std::unique_ptr<P> property, unsigned parent = option_layout::root)
    {
        P* raw = property.get();
        add_property(std::move(property), parent);
        return raw;
    }
    // A group whose label and info are string-table texts.
    unsigned add_group(unsigned label_id, unsigned info_id, unsigned parent = option_layout::root);

private:
    void build_children(option_tree_builder& tree, unsigned node, unsigned item);

    int serial_;
    std::vector<std::unique_ptr<PropertyBase>> properties_;
    bool modified_ = false;
    option_layout layout_;
};

}  // namespace velkor::config
